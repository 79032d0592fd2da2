// Placeholder until the search dialog lands; it is removed with it.
#include "VWRSRCH.h"

void SearchDialog(FILE *, hdinf *) {}
