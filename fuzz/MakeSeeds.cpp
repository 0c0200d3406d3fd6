// Writes the fuzzer's seed tags, made with the test fixture builder, into a folder.
#include <cstdio>
#include <string>

#include "fixture/LevelTag.h"
#include "fixture/TagBuilder.h"

using namespace quarvel::fixture;

namespace {

Tag SeedWithEveryBlock() {
    Tag tag = SmallTriangleTag();
    tag.leadingItemLength = 5;
    tag.itemLengths = {3, 0};
    tag.subBlockCounts = {1, 0, 2, 0, 0, 0, 1, 0};
    tag.count252 = 1;
    tag.count300 = 2;
    tag.leadingTriangles = {{0, 1, 2}};
    tag.lightmaps.push_back(Lightmap{{}, {}});
    // Copies the first lightmap, so the edits through index 2 leave the original intact. That
    // index is the copy only while SmallTriangleTag gives one lightmap: 0 is its own, 1 the empty
    // one above, 2 this.
    tag.lightmaps.push_back(tag.lightmaps[0]);
    tag.lightmaps[2].materials[0].lightmapVertices.clear();
    tag.lightmaps[2].materials[0].path = "a b\\c d";
    return tag;
}

Tag SeedWithOddCounts() {
    Tag tag = SmallTriangleTag();
    Material& material = tag.lightmaps[0].materials[0];
    material.lightmapVertices.resize(2);  // fewer lightmap vertices than vertices
    material.triangles.push_back({65535, 0, 1});
    material.trailingDataBytes = 7;
    // The copy is taken after the edits above, so it too has the shortened lightmap vertices, the
    // 65535 index and the trailing bytes. Growing the vector can leave the reference dangling,
    // which is why the next line goes by index.
    tag.lightmaps[0].materials.push_back(material);
    tag.lightmaps[0].materials[1].vertices.clear();
    return tag;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // The seeds are written in turn, so an exception ends the run with exit code 1 and leaves the
    // earlier files in the folder.
    try {
        WriteFile(folder + "/small-triangle.tag", BuildTagBytes(SmallTriangleTag()));
        WriteFile(folder + "/every-block.tag", BuildTagBytes(SeedWithEveryBlock()));
        WriteFile(folder + "/odd-counts.tag", BuildTagBytes(SeedWithOddCounts()));
        WriteFile(folder + "/three-lightmaps.tag", BuildTagBytes(LargeTag(40, 3)));
        // Levels of about 4 KB and 48 KB: every skipped block, many materials in several lightmaps.
        WriteFile(folder + "/small-level.tag", BuildTagBytes(quarvel::fixture::LevelTag(9, 2)));
        WriteFile(folder + "/level.tag", BuildTagBytes(quarvel::fixture::LevelTag(210)));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
