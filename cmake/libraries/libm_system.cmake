# The system's maths library, which every program links anyway.
add_library(hb_libm INTERFACE)
add_library(hb::libm ALIAS hb_libm)
