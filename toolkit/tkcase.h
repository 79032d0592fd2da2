// The case table: A to Z and the national letter pairs of code page 437.
#pragma once
#include "toolkit.h"
