// Hypertext links of the text shown: the selected link.
#pragma once

#include <cstdint>

// The number of the selected link within the text shown, from 0; -1 when none.
int32_t GetSelectedLink();
void SetSelectedLink(int32_t li);
