#pragma once
// An image set: named sub-images of one texture, each a pixel rectangle of it. The UI's image
// components name an image of a set; the menus ask whether a set holds an image.
//
// File format (JSON): {"name": "<set>", "texture": "<texture file below the data root>",
// "images": {"<image>": [x, y, width, height], ...}}.

#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <map>

namespace Tessel::UI
{
class ImageSet
{
public:
  struct Image
  {
    Foundation::Name32 name;
    // x, y, width, height in the texture's pixels.
    glm::vec4 rect{0.0f};
  };

  explicit ImageSet(Foundation::Name32 p_Name) : m_Name(p_Name) {}

  Foundation::Name32 getName() const { return m_Name; }
  const Foundation::String& getTextureName() const { return m_Texture; }
  void setTextureName(const Foundation::String& p_Texture) { m_Texture = p_Texture; }
  // Null when the set has no image of that name.
  const Image* getImageByName(Foundation::Name32 p_Image) const;
  void addImage(Foundation::Name32 p_Image, const glm::vec4& p_Rect) { m_Images[p_Image] = Image{p_Image, p_Rect}; }
  uint32_t getImageCount() const { return static_cast<uint32_t>(m_Images.size()); }
  // The part of a texture of that size in pixels an image covers, as texture coordinates
  // (0..1 from the texture's top left); the whole texture for an empty size.
  static void getTextureCoordinates(const Image& p_Image, const glm::vec2& p_TextureSize, glm::vec2& p_Min, glm::vec2& p_Max);

  // Reads a set file (format above) into a set of the manager, replacing one of the same
  // name. A file that cannot be read or breaks the format is reported (default log, level 3,
  // naming the file) and leaves the sets as they were; false then.
  static bool loadFromFile(const Foundation::String& p_Path);

private:
  Foundation::Name32 m_Name;
  Foundation::String m_Texture;
  std::map<Foundation::Name32, Image> m_Images;
};
} // namespace Tessel::UI
