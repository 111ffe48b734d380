#include "Services.h"

TPlatformServices& PlatformServices() {
  static TPlatformServices Services;
  return Services;
}
