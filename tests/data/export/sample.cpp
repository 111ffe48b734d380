// Greets the world: café, naïve, € 5, “quoted” & <tags>
#include <stdio.h>

/* A block comment
   across lines */
int main(int argc, char** argv) {
	const char* s = "a<b && c>\"d\" {\\}";
    if (argc > 1) return 0x1F;  // early
  return 0;
}
