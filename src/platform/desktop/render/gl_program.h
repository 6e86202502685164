// A linked OpenGL shader program. Valid while the context it was built in lives; the owner
// must go before the context does.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <string_view>

namespace dz::desktop {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles both stages and links them. False, with the stage and the driver's log in
  // `error` (prefixed by `name`), when either fails.
  bool Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
             std::string& error);
  GLuint id() const { return id_; }
  // -1 when the program has no such uniform (the driver may drop unused ones); setting
  // location -1 is a no-op in OpenGL, so callers need not check.
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

}  // namespace dz::desktop
