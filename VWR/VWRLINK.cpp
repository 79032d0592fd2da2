// Hypertext links of the text shown.
#include "VWRLINK.h"

static int32_t liSelectedLink = -1;

int32_t GetSelectedLink() { return liSelectedLink; }

void SetSelectedLink(int32_t li) { liSelectedLink = li; }
