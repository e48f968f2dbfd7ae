#include "host/posix_host.h"

#include <cstdlib>

namespace parvel {

std::unique_ptr<Host> MakePosixHost() { std::abort(); }

}  // namespace parvel
