// Fontconfig keeps its patterns and caches behind offsets and tagged
// pointers that the leak checker cannot follow, so everything Pango asked it
// for looks lost at exit. Those blocks are fontconfig's own; ours are checked.
// Linked into every program that draws report pages, in the sanitizer build
// (a library's object would not be pulled in for a symbol nothing calls).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// The count of what was suppressed would follow a command's own lines on
// standard error.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
