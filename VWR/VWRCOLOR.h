// The colour table of the screen elements (VWRCTX::abColors, read with GetColor), the
// preferences file that keeps it between runs, and the Colors dialog.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit.h"
#include "vwrcmd.h"
#include "vwrctx.h"

extern const char VWR_INI_FILENAME[];   // "tarvo.ini"
extern const uint16_t IniFileVersion;   // 3

void SetColor(VWRCTX *pctx, int16_t i, int32_t lValue);   // keeps the low 8 bits

// The XDG place of the viewer's file pszName: $XDG_CONFIG_HOME/tarvo/NAME, where
// XDG_CONFIG_HOME is taken only when it is an absolute path (as the XDG rules say), else
// ~/.config/tarvo/NAME. False when there is no home to put it in, or the path would not fit cb.
bool XdgConfigFilePath(const char *pszName, char *psz, size_t cb);
// Chooses where the run's preferences file is (VWRCTX::szPrefsPath): "tarvo.ini" of the
// current directory, by its absolute name, when one is there; otherwise
// $XDG_CONFIG_HOME/tarvo/tarvo.ini (~/.config/tarvo/tarvo.ini when that is not set).
void ChoosePreferencesPath(VWRCTX *pctx);
// Chooses the path and reads the file there. A missing or short file, or another version,
// keeps the defaults; the colour bytes that are present replace the leading entries.
void ReadPreferences(VWRCTX *pctx);
// Writes the 19-byte file at the path chosen (choosing it first if need be), making its
// directory: a temporary file beside it, renamed over it when complete, so that a failure
// leaves the old file whole and a link is replaced rather than followed (ReplaceWholeFile: a
// replaced file keeps its mode, one without write permission is refused). Returns 0 when
// written; on failure shows the error panel and returns 1 (the colours stay in the table for
// the rest of the run).
int16_t WritePreferences(VWRCTX *pctx);

// The Colors dialog of the Options menu, and its chart of the colour numbers.
void ColorDialog(VWRCTX *pctx);
// Options > Colors.
VWRNEXT CommandColors(VWRCTX *pctx, const VWRHIT *phit);
void DrawColorChart(VWRCTX *pctx);
