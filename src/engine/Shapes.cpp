/*
 * Tests a content point against a circle; a zero radius never hits.
 */
#include "engine/Shapes.h"

namespace engine {

bool Circle::hitsSelf(double cx, double cy) const {
    auto p = contentToLocal(cx, cy);
    return p && radius > 0 && p->x * p->x + p->y * p->y <= radius * radius;
}

}  // namespace engine
