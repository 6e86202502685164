// Owning handles of OpenGL objects (buffers, vertex arrays, textures, framebuffers). Each is empty until
// Create(), which needs a current context; it is deleted with its owner, so the owner must
// go before the context does.
#pragma once

#include <epoxy/gl.h>

#include <utility>

namespace dz::desktop {

enum class GlKind { Buffer, VertexArray, Texture, Framebuffer };

template <GlKind kKind>
class GlName {
 public:
  GlName() = default;
  ~GlName() { Reset(); }
  GlName(const GlName&) = delete;
  GlName& operator=(const GlName&) = delete;
  GlName(GlName&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  GlName& operator=(GlName&& other) noexcept {
    if (this != &other) {
      Reset();
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }

  void Create() {
    Reset();
    if constexpr (kKind == GlKind::Buffer) glGenBuffers(1, &id_);
    if constexpr (kKind == GlKind::VertexArray) glGenVertexArrays(1, &id_);
    if constexpr (kKind == GlKind::Texture) glGenTextures(1, &id_);
    if constexpr (kKind == GlKind::Framebuffer) glGenFramebuffers(1, &id_);
  }
  void Reset() {
    if (id_ == 0) return;
    if constexpr (kKind == GlKind::Buffer) glDeleteBuffers(1, &id_);
    if constexpr (kKind == GlKind::VertexArray) glDeleteVertexArrays(1, &id_);
    if constexpr (kKind == GlKind::Texture) glDeleteTextures(1, &id_);
    if constexpr (kKind == GlKind::Framebuffer) glDeleteFramebuffers(1, &id_);
    id_ = 0;
  }
  GLuint id() const { return id_; }

 private:
  GLuint id_ = 0;
};

using GlBuffer = GlName<GlKind::Buffer>;
using GlVertexArray = GlName<GlKind::VertexArray>;
using GlTexture = GlName<GlKind::Texture>;
using GlFramebuffer = GlName<GlKind::Framebuffer>;

}  // namespace dz::desktop
