#pragma once

#include <string>

#include "engine/node/Sprite.h"
#include "engine/ui/BitmapFont.h"
#include "engine/ui/TextMetric.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };
enum class VerticalTextAlignment { Top, Center, Bottom };

// A text in a TTF font, measured with the engine's text metric (TextMetric.h), so its size never depends on
// a font file. Every change of the text makes a new texture of the content size; a sprite can be made from it.
class LabelTTF : public Sprite {
public:
    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextAlignment hAlignment,
                            VerticalTextAlignment vAlignment = VerticalTextAlignment::Top);
    bool init() override;
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size::ZERO, TextAlignment hAlignment = TextAlignment::Center,
                        VerticalTextAlignment vAlignment = VerticalTextAlignment::Top);

    virtual void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float fontSize);
    float getFontSize() const { return m_fontSize; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextAlignment alignment);
    TextAlignment getHorizontalAlignment() const { return m_hAlignment; }
    void setVerticalAlignment(VerticalTextAlignment alignment);
    VerticalTextAlignment getVerticalAlignment() const { return m_vAlignment; }

    // Neither changes the content size.
    void enableShadow(const Size& offset, float opacity, float blur);
    void disableShadow() { m_shadowEnabled = false; }
    bool isShadowEnabled() const { return m_shadowEnabled; }
    const Size& getShadowOffset() const { return m_shadowOffset; }
    float getShadowOpacity() const { return m_shadowOpacity; }
    float getShadowBlur() const { return m_shadowBlur; }
    void enableStroke(const Color3B& color, float width);
    void disableStroke() { m_strokeEnabled = false; }
    bool isStrokeEnabled() const { return m_strokeEnabled; }
    const Color3B& getStrokeColor() const { return m_strokeColor; }
    float getStrokeWidth() const { return m_strokeWidth; }

    const TextLayout& getTextLayout() const { return m_layout; }

protected:
    void fillDrawRecord(DrawRecord& record) const override;

private:
    void updateTexture();

    std::string m_text;
    std::string m_fontName = "TBUDGothic-B.ttf";
    float m_fontSize = 12.0f;
    Size m_dimensions;
    TextAlignment m_hAlignment = TextAlignment::Center;
    VerticalTextAlignment m_vAlignment = VerticalTextAlignment::Top;
    TextLayout m_layout;
    bool m_shadowEnabled = false;
    Size m_shadowOffset;
    float m_shadowOpacity = 0.0f;
    float m_shadowBlur = 0.0f;
    bool m_strokeEnabled = false;
    Color3B m_strokeColor;
    float m_strokeWidth = 0.0f;
};

// A text in a bitmap font (".fnt"): width = the characters' advances, height = lines x line height. When the
// font file is missing the text metric at size 32 measures it instead.
class LabelBMFont : public Node {
public:
    static constexpr float kFallbackFontSize = 32.0f;

    static LabelBMFont* create();
    static LabelBMFont* create(const std::string& text, const std::string& fntFile);
    bool init() override { return initWithString("", ""); }
    bool initWithString(const std::string& text, const std::string& fntFile);

    virtual void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return m_fntFile; }
    bool hasFont() const { return m_hasFont; }

protected:
    void fillDrawRecord(DrawRecord& record) const override;

private:
    void updateContentSize();

    std::string m_text;
    std::string m_fntFile;
    BitmapFont m_font;
    bool m_hasFont = false;
};

// A text drawn from a character map: each character is one fixed-size cell of an atlas image, cells ordered
// by character code from a start character, left to right then top to bottom. A character without a cell
// (before the start character or past the image's cells) draws nothing but keeps its place.
class LabelAtlas : public Node {
public:
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, unsigned int itemWidth,
                              unsigned int itemHeight, unsigned int startCharMap);
    ~LabelAtlas() override;
    // False when the atlas image does not load.
    bool initWithString(const std::string& text, const std::string& charMapFile, unsigned int itemWidth,
                        unsigned int itemHeight, unsigned int startCharMap);

    virtual void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    Texture2D* getTexture() const { return m_texture; }
    // The number of characters that have a cell.
    unsigned int drawnCellCount() const;
    bool hasCell(unsigned char character) const;

protected:
    void fillDrawRecord(DrawRecord& record) const override;

private:
    std::string m_text;
    Texture2D* m_texture = nullptr;
    unsigned int m_itemWidth = 0;
    unsigned int m_itemHeight = 0;
    unsigned int m_startChar = 0;
};

}  // namespace engine
