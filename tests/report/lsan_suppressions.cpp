// Fontconfig keeps its patterns and caches behind offsets and tagged
// pointers that the leak checker cannot follow, so everything Pango asked it
// for looks lost at exit. Those blocks are fontconfig's own; ours are checked.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
