// tvdc, the digest compiler: builds digests from their sources, imports Markdown and GNU info
// manuals, writes the source of a digest, shows a digest as plain text or as a web site, and
// checks a digest as the viewer will read it.
//
// Exit codes: 0 done, 1 bad input (the messages say what and where), 2 bad usage.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "diag.h"
#include "digestcheck.h"
#include "digestfile.h"
#include "digestwriter.h"
#include "htmlexport.h"
#include "importdoc.h"
#include "memalloc.h"
#include "msgescape.h"
#include "outfile.h"
#include "srcparse.h"
#include "srcwrite.h"
#include "textdump.h"

namespace {

// The codes a command's function returns, passed up through Run to main as the process status.
// ParseArgs returns -1 for "carry on", so no enumerator may become negative: Run takes each value
// of 0 or more from it as final.
enum { kExitOk = 0, kExitInput = 1, kExitUsage = 2 };

const char kMainHelp[] =
    "Usage: tvdc COMMAND [OPTION]... FILE\n"
    "The digest compiler of TARVO: builds digests (.tvd) from their sources and reads them back.\n"
    "\n"
    "Commands:\n"
    "  build SOURCE [-o DIGEST]   compile a source into a digest\n"
    "  import FILE [-o DIGEST]    make a digest of Markdown, an info manual or a manual page\n"
    "  source DIGEST [-o FILE]    write the source of a digest\n"
    "  text DIGEST [-o FILE]      write a digest as plain text, wrapped as the viewer shows it\n"
    "  check DIGEST               list what is wrong with a digest\n"
    "  html DIGEST -o DIR         write a digest as a web site of static pages\n"
    "\n"
    "Options:\n"
    "  -h, --help      show this help, or the help of a command (tvdc COMMAND --help)\n"
    "  --version       show the version\n"
    "\n"
    "Exit status: 0 done, 1 bad input, 2 bad usage.\n";

// ParseArgs and Build have to bear this text out: -W is accepted for build alone, --strict for
// build and import, and the default output name comes from DefaultDigestName. A changed option
// needs both places changed.
const char kBuildHelp[] =
    "Usage: tvdc build SOURCE [-o DIGEST] [--strict]\n"
    "Compiles the digest source SOURCE (UTF-8 text; - reads the standard input) into DIGEST.\n"
    "Without -o the digest is SOURCE with its extension replaced by .tvd.\n"
    "Errors and warnings go to the standard error as FILE:LINE:COLUMN: MESSAGE. When there is\n"
    "an error no digest is written and an existing DIGEST is left as it was.\n"
    "A character outside code page 437 is transliterated with a warning (curly quotes\n"
    "become straight ones, dashes '-', an accented letter its base letter, others '?').\n"
    "\n"
    "  -o, --output DIGEST   the digest to write (- for the standard output)\n"
    "  -W, --werror          treat warnings as errors\n"
    "  --strict              refuse a character outside code page 437\n"
    "  -h, --help            show this help\n";

const char kImportHelp[] =
    "Usage: tvdc import FILE [-o DIGEST] [--strict]\n"
    "Makes a digest of FILE, a Markdown (CommonMark) text or a GNU info manual (plain or\n"
    "gzip-compressed, whole or split), recognised by its content and name. Headings or nodes\n"
    "become the heading tree, links between them links, and headings, code spans or index\n"
    "entries keywords. A manual page (ls.1, ls.1.gz) is formatted by man-db or mandoc first:\n"
    "its sections become headings and the options of its tagged paragraphs keywords.\n"
    "Without -o the digest is FILE's name in the current directory with its extensions\n"
    "(.md, .markdown, .info, .gz, a section) replaced by .tvd. Characters outside code page 437 "
    "are\n"
    "transliterated, and a warning says how many. On an error no digest is written and an\n"
    "existing DIGEST is left as it was.\n"
    "\n"
    "  -o, --output DIGEST   the digest to write (- for the standard output)\n"
    "  --strict              refuse a character outside code page 437\n"
    "  -h, --help            show this help\n";

// The exit status promised here for a damaged digest is made at the end of SourceOrText, which
// writes the output first and looks at the list of losses afterwards.
const char kSourceHelp[] =
    "Usage: tvdc source DIGEST [-o FILE]\n"
    "Writes the source of DIGEST, from which tvdc build makes a digest of the same content\n"
    "again (the same bytes for a digest that tvdc wrote): entries, levels, flags,\n"
    "identifiers, links, keywords, texts, header lines and version.\n"
    "What the source cannot hold (the parts of a damaged digest) is named on the standard\n"
    "error and the exit status is 1; the source is written all the same.\n"
    "\n"
    "  -o, --output FILE   write to FILE instead of the standard output\n"
    "  -h, --help          show this help\n";

// The 75 columns repeat kTextWidth of textwrap.h as plain text, so a change of that constant has
// to be made here by hand as well.
const char kTextHelp[] =
    "Usage: tvdc text DIGEST [-o FILE]\n"
    "Writes DIGEST as plain UTF-8 text: the title, each heading indented as in the contents,\n"
    "the text under each heading wrapped to 75 columns as the viewer shows it (a line of a\n"
    "preformatted paragraph that is wider goes on in further lines opened by \u00BB), and\n"
    "the keyword index.\n"
    "\n"
    "  -o, --output FILE   write to FILE instead of the standard output\n"
    "  -h, --help          show this help\n";

const char kCheckHelp[] =
    "Usage: tvdc check DIGEST\n"
    "Loads DIGEST with the viewer's own reader, decodes every text record, and lists what is\n"
    "wrong: damaged records, links to nowhere or outside their paragraph text, keywords that\n"
    "lead to no heading, identifiers without their terminator, more than the viewer holds.\n"
    "Warnings name what the viewer copes with. Exit status 1 when anything is wrong.\n"
    "\n"
    "  -q, --quiet   print nothing when the digest is sound\n"
    "  -h, --help    show this help\n";

// Unlike the other commands that write, html has no default output: ParseArgs refuses it without
// -o, and also with "-", before Html runs.
const char kHtmlHelp[] =
    "Usage: tvdc html DIGEST -o DIR [--link-dir DIR]\n"
    "Writes DIGEST as a web site of static pages into DIR (made when missing; the site's\n"
    "files in it are replaced): index.html with the title and the contents tree, one page\n"
    "per heading with a text (eN.html, N the entry number), its paragraphs with their links\n"
    "(preformatted ones as the viewer shows them, the others for the browser to wrap),\n"
    "keywords.html with the keyword index, and search.html, which filters the headings and\n"
    "keywords as you type (the site's only script). The pages need no server and link only\n"
    "to each other, but for the http, https and mailto addresses in the texts. A link to\n"
    "another document (a manual page, an info manual, a Markdown file) is text, or with\n"
    "--link-dir a link to that document's site there: ../ls.1/index.html for ls(1) with\n"
    "--link-dir ..\n"
    "A text that cannot be read is named on the standard error and its page says so; the\n"
    "other pages are written all the same, and the exit status is 1.\n"
    "\n"
    "  -o, --output DIR   the directory of the site\n"
    "  --link-dir DIR     where the sites of other documents are\n"
    "  -h, --help         show this help\n";

// The parsed command line. Run sets command, ParseArgs fills in the rest, and the command
// functions read it as const. They may use operands[0] unchecked, because ParseArgs lets them run
// only with exactly one operand.
struct Args {
    std::string command;
    std::vector<std::string> operands;
    std::string output;
    std::string linkDir;   // html --link-dir: where the sites of other documents are
    // Tells a missing -o from an empty one: without it a command picks its default name, while -o
    // "" sets it with an empty output and ParseArgs reports bad usage.
    bool hasOutput = false;
    bool werror = false;
    bool quiet = false;
    bool strict = false;
    bool help = false;
};

// One message line on f. Its outside parts (names, lines of a file) may hold control
// characters, and our own words hold none: the whole line is escaped.
void Say(FILE *f, const std::string &line) {
    // The line end is added after the escaping; put in before, it would be escaped as a control
    // character along with the rest.
    std::fputs((EscapeForMessage(line) + "\n").c_str(), f);
}

// Says what is wrong and where help is found, and gives exit code 2, so that callers can write
// return Usage(...). An empty command is for errors before a command is known: the lines then
// begin with "tvdc: " and name "tvdc --help" instead of, say, "tvdc build --help".
int Usage(const std::string &command, const std::string &message) {
    const std::string name = command.empty() ? "tvdc" : "tvdc " + command;
    Say(stderr, name + ": " + message);
    Say(stderr, "Try '" + name + " --help' for more information.");
    return kExitUsage;
}

// A help text on the standard output; a help that could not be written is a failure.
int PrintHelp(const char *help) {
    std::fputs(help, stdout);
    // fputs may leave the text in the buffer, so a full disk or a closed output can show up only
    // at the flush. ferror also catches a write that failed earlier, while the buffer was being
    // emptied.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "tvdc: cannot write the standard output: %s\n", std::strerror(errno));
        return kExitInput;
    }
    return kExitOk;
}

// True, with the message said, when output names the input file itself: writing it would
// replace what it is made from.
bool OutputIsInput(const std::string &command, const std::string &input,
                   const std::string &output) {
    // Called before anything is written. Build, Import and SourceOrText use it on the final name,
    // so a default name is checked too: build on a source called x.tvd would derive x.tvd again
    // and stops here.
    if (!tvdc::IsInputFile(input, output)) return false;
    Say(stderr, "tvdc " + command + ": the output " + output +
                    " is the input file itself; name another with -o");
    return true;
}

// Also serves as the list of known commands: Run refuses a name for which this gives nullptr. A
// new command needs an entry here and a branch in Run, or it ends up in SourceOrText, which Run
// uses for whatever is left.
const char *HelpOf(const std::string &command) {
    if (command == "build") return kBuildHelp;
    if (command == "import") return kImportHelp;
    if (command == "source") return kSourceHelp;
    if (command == "text") return kTextHelp;
    if (command == "check") return kCheckHelp;
    if (command == "html") return kHtmlHelp;
    return nullptr;
}

// Parses the options after the command; gives an exit code for bad usage, or -1.
// "tvdc VERSION" on the standard output, the form of tarvo --version.
int PrintVersion() {
    std::printf("tvdc %s\n", TARVO_VERSION);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? kExitOk : kExitInput;
}

// Reads argv from index 2, the words after the command, into args. Gives -1 when the command, or
// its help, may go on, and otherwise the exit code to end with: 2 after a usage message, or the
// result of PrintVersion. Options are matched together with the command they belong to, so one
// that exists only elsewhere, such as check -o, falls through to "unknown option". A repeated
// option keeps its last value.
int ParseArgs(int argc, char **argv, Args &args) {
    bool optionsDone = false;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // A lone "-" is an operand, the name for the standard input or output, not an option.
        // After "--" everything is an operand, which allows a file name that begins with a dash.
        if (optionsDone || a == "-" || a.empty() || a[0] != '-') {
            args.operands.push_back(a);
        } else if (a == "--") {
            optionsDone = true;
        } else if (a == "-h" || a == "--help") {
            // Only noted here, and the loop goes on: an unknown option after -h is still reported
            // as bad usage, and a later --version still answers instead of the help.
            args.help = true;
        } else if (a == "--version") {
            // As tarvo does: the version answers wherever it stands among the options.
            return PrintVersion();
        } else if ((a == "-o" || a == "--output") && args.command != "check") {
            // Checked before ++i, which would otherwise step to the end of argv. The next word is
            // taken whatever it looks like: in "-o --strict" the output is a file named --strict.
            if (i + 1 == argc) return Usage(args.command, "option '" + a + "' needs a file name");
            args.output = argv[++i];
            args.hasOutput = true;
        } else if (a.rfind("--output=", 0) == 0 && args.command != "check") {
            // 9 is the length of "--output=", so "--output=a.tvd" gives "a.tvd" and a bare
            // "--output=" gives an empty name, refused after the loop.
            args.output = a.substr(9);
            args.hasOutput = true;
        } else if ((a == "-W" || a == "--werror") && args.command == "build") {
            args.werror = true;
        } else if (a == "--strict" && (args.command == "build" || args.command == "import")) {
            args.strict = true;
        } else if (a == "--link-dir" && args.command == "html") {
            if (i + 1 == argc) return Usage(args.command, "option '" + a + "' needs a directory");
            args.linkDir = argv[++i];
            if (args.linkDir.empty()) return Usage(args.command, "empty --link-dir");
        } else if ((a == "-q" || a == "--quiet") && args.command == "check") {
            args.quiet = true;
        } else {
            return Usage(args.command, "unknown option '" + a + "'");
        }
    }
    // Has to come before the operand checks, so that "tvdc build --help" works without a file. Run
    // then looks at args.help before it calls any command.
    if (args.help) return -1;
    if (args.operands.empty()) return Usage(args.command, "missing file operand");
    if (args.operands.size() > 1)
        return Usage(args.command, "one file only ('" + args.operands[1] + "' is one too many)");
    if (args.hasOutput && args.output.empty()) return Usage(args.command, "empty output name");
    // A site is a directory of many files, so neither a missing output nor the standard output can
    // serve. Html relies on this and passes args.output on unchecked.
    if (args.command == "html" && (!args.hasOutput || args.output == "-"))
        return Usage(args.command, "a site needs its directory: -o DIR");
    return -1;
}

std::string DefaultDigestName(const std::string &source) {
    const size_t slash = source.find_last_of('/');
    const size_t dot = source.find_last_of('.');
    const std::string stem =
        dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)
            ? source.substr(0, dot)
            : source;
    return stem + ".tvd";
}

// Reads the source, settles the output name, parses, then makes the whole digest in memory before
// WriteOutput is called. Each failure returns before that call, which is how an existing digest
// stays as it was.
int Build(const Args &args) {
    const std::string &path = args.operands[0];
    const std::string shown = path == "-" ? "<stdin>" : path;
    std::string source, error;
    if (!tvdc::ReadInput(path, source, error)) {
        Say(stderr, shown + ": error: " + error);
        return kExitInput;
    }
    std::string output = args.output;
    if (!args.hasOutput) {
        if (path == "-") return Usage("build", "reading the standard input needs -o DIGEST");
        output = DefaultDigestName(path);
    }
    if (OutputIsInput("build", path, output)) return kExitInput;
    tvdc::Diagnostics diags(shown);
    tvd::Digest digest;
    const bool ok = tvdc::ParseSource(source, digest, diags, args.strict);
    std::fputs(diags.Format().c_str(), stderr);
    // Items holds errors and warnings together, so more items than errors means at least one
    // warning: 3 items with 1 error leave 2 warnings.
    const bool warned = diags.Items().size() > static_cast<size_t>(diags.ErrorCount());
    // With --werror a source that parsed well can still end here; the message then reads "(0
    // errors, warnings treated as errors)", since the error count itself is not raised.
    if (!ok || (args.werror && warned)) {
        const int errors = diags.ErrorCount();
        Say(stderr, shown + ": no digest written (" + std::to_string(errors) + " error" +
                        (errors == 1 ? "" : "s") + (ok ? ", warnings treated as errors" : "") +
                        ")");
        return kExitInput;
    }
    std::string bytes;
    // WriteDigest reports a digest it cannot write by throwing. Caught here, the message carries
    // the source's name; left to main, it would begin with "tvdc: " only.
    try {
        bytes = tvd::WriteDigest(digest);
    } catch (const std::exception &e) {
        Say(stderr, shown + ": error: " + e.what());
        return kExitInput;
    }
    if (!tvdc::WriteOutput(output, bytes, error)) {
        Say(stderr, "tvdc build: " + error);
        return kExitInput;
    }
    return kExitOk;
}

// The default digest of an import: the file's name in the current directory, its Markdown or
// info extensions replaced by .tvd (a manual in a system directory is imported where one
// stands, not beside it).
std::string DefaultImportName(const std::string &path) {
    // With no slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name.
    std::string name = path.substr(path.find_last_of('/') + 1);
    auto strip = [&](const char *suffix) {
        const size_t n = std::strlen(suffix);
        // The size test is strict, so a name that consists of the suffix alone, such as ".md", is
        // not cut to nothing. Case is ignored: README.MD gives README.tvd.
        if (name.size() > n && strcasecmp(name.c_str() + name.size() - n, suffix) == 0) {
            name.resize(name.size() - n);
            return true;
        }
        return false;
    };
    strip(".gz");
    // .gz has to go first, since it hides the extension before it. Then at most one known
    // extension is removed, as && stops at the first that fits: notes.v2.md gives notes.v2.tvd.
    // Only when none fits is the last extension dropped, whatever it is: ls.1.gz becomes ls.1,
    // then ls.tvd. A dot at position 0 is kept.
    if (!strip(".info") && !strip(".md") && !strip(".markdown")) {
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos && dot > 0) name.resize(dot);
    }
    return name + ".tvd";
}

// Makes a digest from a foreign document by way of ImportFile. The output name is settled and
// compared with the input first, so a refused name costs no conversion.
int Import(const Args &args) {
    const std::string &path = args.operands[0];
    if (path == "-") return Usage("import", "import reads a file, not the standard input");
    const std::string output = args.hasOutput ? args.output : DefaultImportName(path);
    if (OutputIsInput("import", path, output)) return kExitInput;
    imp::Options options;
    options.strict = args.strict;
    imp::Report report;
    tvd::Digest digest;
    const bool ok = imp::ImportFile(path, options, digest, report);
    // A reader's message may name the file already (a split manual names the part).
    auto shown = [&](const std::string &m) {
        // Removes a leading "path: ", which the callers put in front themselves: for a.md, "a.md:
        // bad link" becomes "bad link". A message that names another file, such as a part of a
        // split manual, is kept whole.
        return m.rfind(path + ": ", 0) == 0 ? m.substr(path.size() + 2) : m;
    };
    // Said before ok is looked at, so the warnings gathered up to a failure are shown as well.
    for (const std::string &w : report.warnings) Say(stderr, path + ": warning: " + shown(w));
    if (!ok) {
        std::string where = path;
        if (report.line > 0) where += ":" + std::to_string(report.line);
        if (report.line > 0 && report.column > 0) where += ":" + std::to_string(report.column);
        Say(stderr, where + ": error: " + shown(report.error));
        Say(stderr, path + ": no digest written");
        return kExitInput;
    }
    std::string bytes, error;
    try {
        bytes = tvd::WriteDigest(digest);
    } catch (const std::exception &e) {
        Say(stderr, path + ": error: " + e.what());
        return kExitInput;
    }
    if (!tvdc::WriteOutput(output, bytes, error)) {
        Say(stderr, "tvdc import: " + error);
        return kExitInput;
    }
    return kExitOk;
}

// Opens a digest for source and text; prints why it cannot be read.
bool OpenDigest(const std::string &path, tvdc::DigestFile &file) {
    std::string error;
    if (file.Open(path, error)) return true;
    Say(stderr, path + ": error: " + error);
    return false;
}

// Both commands load the digest into the same model with ModelOf and differ only in the writer and
// in how they judge a loss. Without -o the result goes to the standard output, so messages must go
// to the standard error to stay out of it.
int SourceOrText(const Args &args) {
    const std::string &path = args.operands[0];
    const std::string output = args.hasOutput ? args.output : "-";
    if (OutputIsInput(args.command, path, output)) return kExitInput;
    tvdc::DigestFile file;
    if (!OpenDigest(path, file)) return kExitInput;
    std::vector<std::string> lost;
    const tvd::Digest digest = tvdc::ModelOf(file, lost);
    const bool source = args.command == "source";
    // lost names what ModelOf could not carry over. For source that is a warning and makes the
    // exit code 1, since the text would not give the same digest again; for text it is a note and
    // the code stays 0. The output is written in both cases.
    for (const std::string &l : lost) Say(stderr, path + (source ? ": warning: " : ": note: ") + l);
    const std::string out = source ? tvdc::WriteSource(digest) : tvdc::DigestText(digest);
    std::string error;
    if (!tvdc::WriteOutput(output, out, error)) {
        Say(stderr, "tvdc " + args.command + ": " + error);
        return kExitInput;
    }
    return source && !lost.empty() ? kExitInput : kExitOk;
}

// The report is this command's result, so it goes to the standard output. Faults alone make the
// exit code 1; a digest with nothing but warnings counts as sound and gives 0.
int Check(const Args &args) {
    const std::string &path = args.operands[0];
    const tvdc::CheckReport r = tvdc::CheckDigest(path);
    for (const std::string &f : r.faults) Say(stdout, path + ": " + f);
    for (const std::string &w : r.warnings) Say(stdout, path + ": warning: " + w);
    int status = kExitOk;
    // The summary lines are printed with printf and not through Say, so the path has to be escaped
    // here.
    const std::string shown = EscapeForMessage(path);
    if (!r.faults.empty()) {
        std::printf("%s: %zu fault%s\n", shown.c_str(), r.faults.size(),
                    r.faults.size() == 1 ? "" : "s");
        status = kExitInput;
    } else if (!args.quiet) {
        std::printf("%s: sound (%zu entries, %zu links, %zu keywords)\n", shown.c_str(), r.entries,
                    r.links, r.keywords);
    }
    // A report that could not be written is no report: say so, as the other commands do.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "tvdc check: cannot write the standard output\n");
        return kExitInput;
    }
    return status;
}

// Writes the site and then reports. What was lost and the notes are said before written is tested,
// so they appear even when the site could not be finished. Lost texts make the exit code 1
// although the other pages stand; notes do not.
int Html(const Args &args) {
    const std::string &path = args.operands[0];
    tvdc::DigestFile file;
    if (!OpenDigest(path, file)) return kExitInput;
    tvdc::HtmlReport report;
    std::string error;
    const bool written = tvdc::WriteHtmlSite(file, args.output, report, error, args.linkDir);
    for (const std::string &l : report.lost) Say(stderr, path + ": error: " + l);
    for (const std::string &n : report.notes) Say(stderr, path + ": warning: " + n);
    if (!written) {
        Say(stderr, "tvdc html: " + error);
        return kExitInput;
    }
    return report.lost.empty() ? kExitOk : kExitInput;
}

// A fixed array, because the places that print it have no memory to build a message with; Say
// would allocate strings.
const char kOutOfMemory[] = "tvdc: out of memory\n";

// Exhausted memory, from MemAlloc or from a C++ allocation: the message and exit code 1, with
// no output written (an output file is renamed into place only once complete).
[[noreturn]] void OutOfMemory(void *) {
    std::fputs(kOutOfMemory, stderr);
    std::fflush(stderr);
    // Ends at once, without destructors or atexit handlers, which might ask for memory again. The
    // handler must not return, as its callers have nothing to go on with.
    std::_Exit(kExitInput);
}

// Picks what to do from the first word: the help and version forms are answered at once, an
// unknown command is refused before its options are parsed, and the rest goes through ParseArgs to
// one command function.
int Run(int argc, char **argv) {
    if (argc < 2) return Usage("", "missing command");
    Args args;
    args.command = argv[1];
    if (args.command == "-h" || args.command == "--help") return PrintHelp(kMainHelp);
    if (args.command == "--version") return PrintVersion();
    if (args.command == "help") {
        // help can be null only when argv[2] exists, so the message below may use it. Words after
        // the second are ignored.
        const char *help = argc > 2 ? HelpOf(argv[2]) : kMainHelp;
        if (!help) return Usage("", "unknown command '" + std::string(argv[2]) + "'");
        return PrintHelp(help);
    }
    if (!HelpOf(args.command)) return Usage("", "unknown command '" + args.command + "'");
    const int usage = ParseArgs(argc, argv, args);
    // 0 or more is final, including the 0 of a --version that has already been answered; -1 goes
    // on to the help or the command.
    if (usage >= 0) return usage;
    if (args.help) return PrintHelp(HelpOf(args.command));
    if (args.command == "build") return Build(args);
    if (args.command == "import") return Import(args);
    if (args.command == "check") return Check(args);
    if (args.command == "html") return Html(args);
    // Only source and text are left here, as HelpOf has already refused unknown names;
    // SourceOrText tells the two apart by args.command.
    return SourceOrText(args);
}

}   // namespace

int main(int argc, char **argv) {
    // A write past the file size limit fails with EFBIG and is reported, and the temporary
    // file removed, rather than the program ending by the signal with the file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // Set before Run, so that the allocations of every command are covered.
    SetMemFailHandler(OutOfMemory);
    std::set_new_handler(MemNewHandler);
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc &) {
        // An allocation that threw without the handler (an array too large to ask for).
        std::fputs(kOutOfMemory, stderr);
        return kExitInput;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "tvdc: %s\n", e.what());
        return kExitInput;
    }
}
