/*
 * Returns one process-wide service table, created empty on first use.
 */
#include "platform/Services.h"

TPlatformServices& PlatformServices() {
  static TPlatformServices Services;
  return Services;
}
