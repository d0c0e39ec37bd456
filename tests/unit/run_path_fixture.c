/* A program linked with the run path CMake gives a build tree when an install
   run path is padded in (empty entries), plus a relative entry: what the run
   path check must catch. Never run. */
int main(void) { return 0; }
