#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Vertex.h"

namespace engine {

class Texture2D;

// The quads of one texture that draw together. Capacity is the quads it has room for; it grows on demand.
class TextureAtlas : public Ref {
public:
    ~TextureAtlas() override;
    static TextureAtlas* create(Texture2D* texture, unsigned int capacity);
    bool init(Texture2D* texture, unsigned int capacity);

    Texture2D* getTexture() const { return m_texture; }
    void setTexture(Texture2D* texture);
    unsigned int getTotalQuads() const { return m_totalQuads; }
    unsigned int getCapacity() const { return static_cast<unsigned int>(m_quads.size()); }
    const V3F_C4B_T2F_Quad* getQuads() const { return m_quads.data(); }

    // Writes the quad at index (below the capacity); the quad count covers it afterwards.
    void updateQuad(const V3F_C4B_T2F_Quad& quad, unsigned int index);
    // Quads written since the atlas was made: what keeping the slots in order costs a batch.
    std::size_t getQuadWrites() const { return m_quadWrites; }
    void setTotalQuads(unsigned int total);
    void removeAllQuads() { m_totalQuads = 0; }
    // Keeps the quads that still fit; false for a capacity of zero.
    bool resizeCapacity(unsigned int capacity);
    // Records the draw of every quad.
    void drawQuads();

private:
    Texture2D* m_texture = nullptr;
    std::vector<V3F_C4B_T2F_Quad> m_quads;
    unsigned int m_totalQuads = 0;
    std::size_t m_quadWrites = 0;
};

}  // namespace engine
