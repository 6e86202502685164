/*
 * Compiles a vertex and a fragment shader and links them into one program. Build works on local
 * names and replaces id_ only after a successful link, so a failed build leaves the earlier
 * program usable. Building and deleting both need the context to be current.
 */
#include "platform/desktop/render/gl_program.h"

#include <vector>

namespace dz::desktop {
namespace {

// The reported length counts the closing zero. At least one zeroed byte is kept, so a shader
// without a log gives an empty string.
std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  return log.data();
}

std::string ProgramLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
  glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
  return log.data();
}

// 0 on failure, with the reason in `error`.
GLuint Compile(GLenum stage, std::string_view source, std::string& error) {
  GLuint shader = glCreateShader(stage);
  const GLchar* text = source.data();
  // The length is passed because a string_view need not end in a zero.
  const GLint length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  // Read before the delete below, which takes the log with it.
  error = ShaderLog(shader);
  glDeleteShader(shader);
  return 0;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_ != 0) glDeleteProgram(id_);
}

bool GlProgram::Build(std::string_view name, std::string_view vertexSource,
                      std::string_view fragmentSource, std::string& error) {
  std::string log;
  GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, log);
  if (vertex == 0) {
    error = std::string(name) + " vertex shader: " + log;
    return false;
  }
  GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
  if (fragment == 0) {
    // The vertex stage did compile, so its shader must be freed on this path.
    glDeleteShader(vertex);
    error = std::string(name) + " fragment shader: " + log;
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  glDeleteShader(vertex);  // kept alive by the program until it goes
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = std::string(name) + " link: " + ProgramLog(program);
    glDeleteProgram(program);
    return false;
  }
  // The old program goes only now. Uniform locations belong to one linked program, so callers must
  // ask for them again after a rebuild.
  if (id_ != 0) glDeleteProgram(id_);
  id_ = program;
  return true;
}

}  // namespace dz::desktop
