/* Build configuration for newlib's fdlibm files as compiled into lyrane_fdlibm.
   fdlibm.h includes this after <math.h>, so the renames below reach only the
   definitions in those files, never the C library's declarations. */
#ifndef LYRANE_FDLIBM_MACHINE_IEEEFP_H
#define LYRANE_FDLIBM_MACHINE_IEEEFP_H

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define __IEEE_LITTLE_ENDIAN
#elif defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
#define __IEEE_BIG_ENDIAN
#else
#error "unknown byte order"
#endif

/* e_pow.c compiles to nothing without it. */
#define __OBSOLETE_MATH 1

/* Square root is the exact IEEE operation either way. */
#define __ieee754_sqrt sqrt

/* Own names, so these never clash with (or resolve to) the C library's. */
#define sin fdlibm_sin
#define cos fdlibm_cos
#define __ieee754_pow fdlibm_pow
#define __ieee754_rem_pio2 fdlibm_rem_pio2
#define __kernel_sin fdlibm_kernel_sin
#define __kernel_cos fdlibm_kernel_cos
#define __kernel_rem_pio2 fdlibm_kernel_rem_pio2

#endif
