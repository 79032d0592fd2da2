// The terminal back end on ncursesw.
#pragma once
#include "tkcore.h"
