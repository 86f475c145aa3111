// Pixel layout conversions (being written).
#include "TImage.h"

int TImage::ChangeColorModel(TCOLORMODEL, float, float, float) { return 0; }
int TImage::ChangeInterleaveMode(TINTLMODE) { return 0; }
int TImage::ChangeBitDepth(unsigned, int) { return 0; }
