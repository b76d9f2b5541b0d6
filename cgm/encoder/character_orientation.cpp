/*
 * Turns an angle in whole degrees into up and base vectors at right angles, using the tangent of
 * the angle within its quadrant and then quarter turns.
 */
#include <math.h>

#include "cgm/encoder/element_writers.h"

void CharacterOrientationVectors(int32_t degrees, int32_t vectors[4]) {
  int32_t angle = degrees % 360;
  if (angle < 0) angle += 360;
  const int quadrant = angle < 90 ? 1 : angle < 180 ? 2 : angle < 270 ? 3 : 4;
  const int32_t d = angle - (quadrant - 1) * 90;
  int32_t s, r;
  if (d == 90) {
    s = 0;
    r = 100;
  } else {
    s = 100;
    r = static_cast<int32_t>(tan(d * M_PI / 180.0) * 100.0);
  }
  // For 120 degrees, d = 30 gives s = 100 and r = 57, turned here into the base vector (-57, 100).
  switch (quadrant) {
    case 2: {
      const int32_t t = s;
      s = -r;
      r = t;
      break;
    }
    case 3:
      s = -s;
      r = -r;
      break;
    case 4: {
      const int32_t t = s;
      s = r;
      r = -t;
      break;
    }
    default:
      break;
  }
  vectors[0] = -r;  // up vector
  vectors[1] = s;
  vectors[2] = s;  // base vector
  vectors[3] = r;
}
