// xterm's strings as terminfo has them, for the tests and the benchmark of the terminal writer:
// positions, erases, the repeat, colours and modes, scrolling, with back-colour erase. A test that wants a
// terminal without some of them clears those fields of the copy it gets.
#pragma once

#include "tkout.h"

inline TkTermCaps XtermTermCaps() {
    TkTermCaps c;
    c.strCup = "\033[%i%p1%d;%p2%dH";
    c.strHpa = "\033[%i%p1%dG";
    c.strCuf = "\033[%p1%dC";
    c.strCr = "\r";
    c.strEch = "\033[%p1%dX";
    c.strRep = "%p1%c\033[%p2%{1}%-%db";
    c.strEl = "\033[K";
    c.strClear = "\033[H\033[2J";
    c.strVpa = "\033[%i%p1%dd";
    c.strCud = "\033[%p1%dB";
    c.strCuu = "\033[%p1%dA";
    c.strCub1 = "\b";
    c.strSgr0 = "\033(B\033[m";
    c.strSetaf = "\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
    c.strSetab = "\033[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
    c.strBold = "\033[1m";
    c.strRev = "\033[7m";
    c.strCivis = "\033[?25l";
    c.strCnorm = "\033[?12l\033[?25h";
    c.strSmam = "\033[?7h";
    c.strRmam = "\033[?7l";
    c.strCsr = "\033[%i%p1%d;%p2%dr";
    c.strInd = "\n";
    c.strRi = "\033M";
    c.strIndn = "\033[%p1%dS";
    c.strRin = "\033[%p1%dT";
    c.strIl1 = "\033[L";
    c.strDl1 = "\033[M";
    c.strIl = "\033[%p1%dL";
    c.strDl = "\033[%p1%dM";
    c.fBce = c.fAm = c.fXenl = true;
    c.strNextRow = "\r\n";
    return c;
}
