// Paints Velmora's heart at one pixel size: a red heart with a darker outline, a gradient
// and a small highlight, sampled finely so that the edge and the outline stay even at 16 px.
#pragma once

#include "raster.h"

namespace tools {

Raster paintHeart(int size);

} // namespace tools
