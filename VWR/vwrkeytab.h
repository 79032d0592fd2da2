// The records of key tables: a binding, and a screen's table of them chained to the next. The
// context holds the tables in force (the bindings file's in front of the built-in ones), so
// the records lie below it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct VWRBINDING {
    uint8_t bKind;      // BIND_...
    uint16_t usCode;    // the key, the region or the button (from 0)
    int16_t iCommand;   // CMD_...; CMD_NONE: the key is unbound here (a bindings file's
                        //   unbind), the tables further along are not looked up for it
};

// A screen's bindings. An event that none of them binds is looked up in the table pnext
// (the global keys), and so on along the chain.
struct VWRKEYTABLE {
    const char *pszName;
    const VWRBINDING *abind;
    int16_t cBindings;
    const VWRKEYTABLE *pnext;   // the table looked up next, or null
};

// The screens a bindings file binds keys of, in the order --keys-table lists them.
enum : int16_t { KEYS_CONTENTS = 0, KEYS_NODIGEST, KEYS_TEXT, KEYS_GLOBAL, KEYS_SCREENS };

// The key tables in force for a run (vwrbind): for each screen the bindings file's table,
// chained in front of a copy of the screen's built-in record, which is chained to the file's
// global table and that to the built-in global one. The built-in bindings stay const data;
// only the file's bindings and these records are the run's.
struct VWRKEYS {
    int16_t fInForce = 0;   // set up (SetKeyTables): the lookups use them
    std::vector<VWRBINDING> abindUser[KEYS_SCREENS];   // the file's bindings, one per key
    VWRKEYTABLE tabUser[KEYS_SCREENS] = {};
    VWRKEYTABLE tabBuiltIn[KEYS_SCREENS] = {};
    std::vector<std::string> helpLines;   // the file's bindings as the General Help ends
                                          //   with them (UserBindingLines), none without
};
