// Loader3ds.h — reads a 3D Studio model file into a Model3ds. read3ds works on bytes in memory and shows
// nothing; import reads the file, calls it, and tells the user what went wrong the way the plug-in always
// has. The rules for damaged files are at the top of Loader3ds.cpp.
#pragma once

#include "resources/Model3ds.h"

#include <cstdint>
#include <span>
#include <string>

// What read3ds met: the first fault of the file, each mended as Loader3ds.cpp describes.
enum class LoadError {
    None,                // every chunk was read soundly
    NotPrimary,          // the file does not start with a whole primary chunk header: nothing was read
    TruncatedFile,       // the primary chunk runs past the end of the file: read up to the end
    ChunkTooShort,       // a chunk length below its own header, or too few bytes left for a header
    ChunkOverrun,        // a chunk reaching past the chunk it sits in: cut at its parent's end
    NestingTooDeep,      // chunks nested deeper than the walk follows: skipped whole
    DataTooShort,        // a chunk too short for the count, version or colour it must hold
    CountOverrun,        // a vertex, face or texture-coordinate count larger than its chunk
    NameUnterminated,    // a name without its zero byte before its chunk ends
    NameTooLong,         // a name longer than 254 characters
    ColourNotBytes,      // a diffuse colour in another form than three bytes
    FaceIndexOutOfRange, // a face naming a vertex its object does not have
    TexCoordsShort,      // fewer texture coordinates than vertices
};

struct LoadResult {
    LoadError error = LoadError::None;
    uint32_t version = 0; // the highest file version met; 0 when the file names none

    // The primary chunk was there, so the model holds whatever could be read soundly.
    bool primaryRead() const { return error != LoadError::NotPrimary; }
};

// Replaces model's contents with the model in bytes, then computes its vertex normals.
LoadResult read3ds(std::span<const uint8_t> bytes, Model3ds &model);

class Loader3ds {
  public:
    // Empties model and imports the file at path (a full path). Returns false, with a message box, when the
    // file cannot be opened or does not start with a primary chunk; warns once when its version is above 3.
    bool import(Model3ds &model, const std::string &path);
};
