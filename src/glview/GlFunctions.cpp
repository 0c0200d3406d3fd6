/*
 * Fills a table of OpenGL function pointers by asking a callback for each name in the macro list,
 * leaving null and reporting those not found.
 */
#include "glview/GlFunctions.h"

namespace quarvel::gl {

Functions LoadFunctions(const Loader& load, std::string& missing) {
    Functions f;
    missing.clear();
#define QUARVEL_GL_LOAD(name, result, parameters)                                     \
    f.name = reinterpret_cast<result(QUARVEL_GL_CALL*) parameters>(load("gl" #name)); \
    if (f.name == nullptr) missing += (missing.empty() ? "gl" : " gl") + std::string(#name);
    QUARVEL_GL_FUNCTIONS(QUARVEL_GL_LOAD)
#undef QUARVEL_GL_LOAD
    return f;
}

}  // namespace quarvel::gl
