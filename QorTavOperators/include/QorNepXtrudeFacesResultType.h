#ifndef QORNEPXTRUDEFACESRESULTTYPE_H
#define QORNEPXTRUDEFACESRESULTTYPE_H

#include <cstdint>

// What a face extrusion did, as the host reads it back.
enum class QorNepXtrudeFacesResultType : std::int32_t {
  None = 0,              // nothing recorded (no successful run yet)
  Filled = 1,            // faces replaced by the faces that close them
  Joined = 2,            // two faces joined by a tube of new faces
  Merged = 3,            // two faces merged into one
  ExtrudedByGroup = 4,   // connected groups extruded along their normals
  ExtrudedEachFace = 5,  // every face extruded on its own
  Mixed = 6              // the groups of one parameter ended differently
};

#endif
