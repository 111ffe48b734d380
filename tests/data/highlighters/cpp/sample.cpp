// Every token kind of the C/C++ highlighter, and every range a line can end in.
#include <stdio.h> // a note
#include "local.h"
#define MAX(a, b) \
  ((a) > (b) ? (a) : (b))
#define ENDS_AT_EMPTY_LINE \

#if defined(X) /* c */ && Y
#endif /* a comment that began on a preprocessor line
   goes on */ trailing
#define NEXT_LINE_IS_A_COMMENT 1 \
// starts with a comment
#pragma once /*/ one comment */ after

/* A block comment
   across lines

   with an empty line */ int after_comment;

namespace quillo {

template <typename T>
class TSample : public TBase {
 public:
	virtual ~TSample();
  static const __int64 Big = 0x7FFFFFFFFFFFFFFFLL;
  unsigned long Count = 10UL;
  double Ratio = 12.5, Tiny = 1e-5, Huge = 1e5, Half = .5;
};

int Main(int argc, char** argv) {
  const char* s = "a \"quoted\" word\\";
  const char* t = "continued \
on the next line" ;
  const char* u = "closes at the start \
";
  const char* v = "spans \

an empty line";
  char q = '\'', b = '\\', c = 'x';
  int i = 0, j = 1;
  i += j; i -= j; i *= 2; i /= 2; i %= 3; i ^= 1; i &= 7; i |= 8;
  i <<= 1; i >>= 1; i = i << 1 >> 1; i++; j--;
  bool ok = i == j || i != j && !ok && i <= j && i >= j;
  auto p = &i; int* r = p; (void)r->x; Scope::Name; x ? y : z;
  int a[3] = {1, 2, 3}; ~i; f(a...); 1..2;
  for (int k = 0; k < 3; ++k) { if (a[k] > 1) break; else continue; }
  reinterpret_cast<int*>(p); Int INT If __asm;
  j += #;
  @ $ ` \ é
  return 0;  
}
}  // namespace quillo
"unterminated string
'unterminated char
/* unterminated comment
