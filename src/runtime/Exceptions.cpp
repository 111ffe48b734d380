/*
 * Raises the silent-cancel exception and turns failed internal assertions into errors.
 */
#include "runtime/Exceptions.h"

#include "runtime/StrUtils.h"

void Abort() { throw EAbort(); }

void AssertionFailed(const char* Unit, const char* Condition) {
  throw EInternalError(Format("Assertion failed (%s): %s", Unit, Condition));
}
