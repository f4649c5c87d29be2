/* Barriers that keep an evaluation in place; a volatile does it for any compiler. */
#pragma once
#define math_opt_barrier(x)         \
  ({                                \
    __typeof(x) volatile __b = (x); \
    __b;                            \
  })
#define math_force_eval(x)          \
  ({                                \
    __typeof(x) volatile __b = (x); \
    (void)__b;                      \
  })
