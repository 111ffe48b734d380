#pragma once
// The exception families every part of Quillo raises. A failure carries a message text that the
// application shows as it stands; EAbort is a user's Cancel and shows nothing.

#include <exception>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::string Msg) : FMessage(std::move(Msg)) {}
  const char* what() const noexcept override { return FMessage.c_str(); }
  const std::string& Message() const { return FMessage; }
  virtual const char* ClassName() const { return "Exception"; }

 private:
  std::string FMessage;
};

// Declares an exception class deriving from Base that keeps Base's constructors and reports its own
// class name (some messages name the class that raised them).
#define QUILLO_DECLARE_EXCEPTION(Name, Base)                 \
  class Name : public Base {                                 \
   public:                                                   \
    using Base::Base;                                        \
    const char* ClassName() const override { return #Name; } \
  }

class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
  using Exception::Exception;
  const char* ClassName() const override { return "EAbort"; }
};

QUILLO_DECLARE_EXCEPTION(EStreamError, Exception);
QUILLO_DECLARE_EXCEPTION(EFOpenError, EStreamError);
QUILLO_DECLARE_EXCEPTION(EFCreateError, EStreamError);
QUILLO_DECLARE_EXCEPTION(EReadError, EStreamError);
QUILLO_DECLARE_EXCEPTION(EWriteError, EStreamError);
QUILLO_DECLARE_EXCEPTION(EListError, Exception);
QUILLO_DECLARE_EXCEPTION(EStringListError, Exception);
QUILLO_DECLARE_EXCEPTION(EOutOfMemory, Exception);
QUILLO_DECLARE_EXCEPTION(ERangeError, Exception);
QUILLO_DECLARE_EXCEPTION(EConvertError, Exception);
QUILLO_DECLARE_EXCEPTION(EInvalidOperation, Exception);
QUILLO_DECLARE_EXCEPTION(EInternalError, Exception);

// Raises EAbort: the silent way to stop a multi-step command after the user cancelled.
[[noreturn]] void Abort();

// Internal errors that correctly enabled commands never reach; the message names the unit.
[[noreturn]] void AssertionFailed(const char* Unit, const char* Condition);
#define QUILLO_ASSERT(Unit, Cond)                \
  do {                                           \
    if (!(Cond)) ::AssertionFailed(Unit, #Cond); \
  } while (0)
