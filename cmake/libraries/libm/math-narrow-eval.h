/* float and double are evaluated in their own precision on the targets built for. */
#pragma once
#define math_narrow_eval(x) (x)
