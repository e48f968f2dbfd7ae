#include "lists/area_listing.h"

namespace parvel {

void ProcessArea(RunState& state) { (void)state; }

}  // namespace parvel
