/* What glibc's float functions take from its internal headers. */
#pragma once
#include <math.h>
#include <stdint.h>
#include <string.h>

#define attribute_hidden
#define __glibc_likely(c) __builtin_expect((c), 1)
#define __glibc_unlikely(c) __builtin_expect((c), 0)

#define GET_FLOAT_WORD(i, d) \
  do {                       \
    float __f = (d);         \
    uint32_t __u;            \
    memcpy(&__u, &__f, 4);   \
    (i) = __u;               \
  } while (0)
#define SET_FLOAT_WORD(d, i) \
  do {                       \
    uint32_t __u = (i);      \
    float __f;               \
    memcpy(&__f, &__u, 4);   \
    (d) = __f;               \
  } while (0)

#define __ieee754_sqrtf(x) __builtin_sqrtf(x)
#define __ieee754_sqrt(x) __builtin_sqrt(x)

float __kernel_tanf(float x, float y, int iy);

#include <errno.h>
#define __set_errno(e) (errno = (e))
#define strong_alias(name, alias)
#define hidden_def(name)
#define versioned_symbol(lib, local, symbol, version)
#define LIBM_SVID_COMPAT 0
/* A signaling NaN: all exponent bits, a payload, and the quiet bit clear (floats only). */
static inline int hb_issignalingf(float f) {
  uint32_t u;
  memcpy(&u, &f, 4);
  return (u & 0x7fffffffu) > 0x7f800000u && !(u & 0x00400000u);
}
#define issignaling(x) hb_issignalingf(x)
