# The browser build (emscripten). The services' stand-ins report from threads of their own, as
# the phone's SDKs do, so the build uses WebAssembly threads: the page must be cross-origin
# isolated (scripts/serve-web.sh sends the two headers). Exceptions are caught as on the
# desktop. Every object, the C libraries' too, is compiled alike: a threaded link refuses
# objects built without atomics.
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)
