# The single-precision maths functions the game and Bullet call (sinf, cosf, acosf, ...), built
# from glibc's own source (the Debian source package) where the C library is not glibc: the
# browser's (musl) and the phone's give other last bits for some inputs, and the trace of a
# seed would drift from the desktop's. The code is the generic one glibc runs on the desktop,
# so its results are the desktop's bit for bit. The few glibc-internal headers it includes are
# in libm/; each function is compiled under its public name, which takes the place of the
# system library's. An object library: its objects go into the program itself, ahead of any
# archive's.
hb_source_dir(glibc_dir glibc)
set(flt32 ${glibc_dir}/sysdeps/ieee754/flt-32)
add_library(hb_libm OBJECT
  ${flt32}/s_sinf.c ${flt32}/s_cosf.c ${flt32}/s_sincosf.c ${flt32}/s_sincosf_data.c
  ${flt32}/s_tanf.c ${flt32}/k_tanf.c ${flt32}/e_acosf.c ${flt32}/e_asinf.c ${flt32}/s_atanf.c
  ${flt32}/e_atan2f.c ${flt32}/e_expf.c ${flt32}/e_exp2f_data.c ${flt32}/e_logf.c
  ${flt32}/e_logf_data.c ${flt32}/e_powf.c ${flt32}/e_powf_log2_data.c ${flt32}/e_hypotf.c
  ${flt32}/math_errf.c)
add_library(hb::libm ALIAS hb_libm)
target_include_directories(hb_libm PRIVATE ${CMAKE_CURRENT_LIST_DIR}/libm ${flt32})
set_target_properties(hb_libm PROPERTIES C_STANDARD 11 C_EXTENSIONS ON)
target_compile_options(hb_libm PRIVATE -w)
# glibc builds each under an inner name and aliases the public one; here the inner name is the
# public one (the files leave their aliases out when their function's name is defined).
target_compile_definitions(hb_libm PRIVATE SINF=sinf COSF=cosf SINCOSF=sincosf __expf=expf
  __logf=logf __powf=powf __hypotf=hypotf __atanf=atanf __tanf=tanf __ieee754_acosf=acosf
  __ieee754_asinf=asinf __ieee754_atan2f=atan2f)
