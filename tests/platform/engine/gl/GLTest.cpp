/*
 * Checks the gl wrapper, which writes its calls as text lines into a DrawLog, together with the
 * shader programs and their cache. The tests make calls and compare the recorded lines, uniform
 * values and counters, so no pixels are looked at. The log, the forced shader failures and the
 * shader cache are shared by the whole process, so the fixture empties the log before each test
 * and puts all of them back afterwards.
 */
#include <gtest/gtest.h>

#include "engine/base/Vertex.h"
#include "engine/gl/GL.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/ShaderCache.h"
#include "engine/node/DrawLog.h"

using namespace engine;

namespace {

class GLTest : public ::testing::Test {
protected:
    // Tests read lines by position, so calls()[0] has to be the first line of the test itself.
    void SetUp() override { DrawLog::screen().clear(); }
    void TearDown() override {
        ShaderCache::destroyInstance();
        // The failure switches are static: left on, they would make programs in later tests fail
        // as well.
        GLProgram::setCompileFailure(false);
        GLProgram::setLinkFailure(false);
        DrawLog::setEnabled(true);
        // Comes last, so lines logged while the cache is taken down are removed too.
        DrawLog::screen().clear();
    }
    // Reads the screen's log only; calls made while another log is pushed don't show up here.
    static const std::vector<std::string>& calls() { return DrawLog::screen().looseCalls(); }
};

const char* kGaussianVertex =
    "attribute vec4 a_position; attribute vec2 a_texCoord; uniform mat4 u_MVPMatrix; varying vec2 v_texCoord;"
    " void main() { gl_Position = u_MVPMatrix * a_position; v_texCoord = a_texCoord; }";
// The tests look these uniforms up by name. u_weights is an array and is found by its bare name,
// without an index.
const char* kGaussianFragment =
    "uniform sampler2D u_texture; uniform highp vec2 u_invSize; uniform float u_weights[5];"
    " varying vec2 v_texCoord; void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }";

TEST_F(GLTest, BuiltInProgramsByKeyWithTheirUniforms) {
    ShaderCache& cache = *ShaderCache::getInstance();
    for (const char* key : {"ShaderPositionColor", "ShaderPositionTextureColor", "ShaderPosition_uColor"}) {
        GLProgram* program = cache.programForKey(key);
        ASSERT_NE(program, nullptr) << key;
        EXPECT_TRUE(program->isLinked()) << key;
        EXPECT_EQ(program->attributes().at("a_position"), 0u) << key;
    }
    GLProgram* uColor = cache.programForKey("ShaderPosition_uColor");
    EXPECT_GE(uColor->getUniformLocationForName("u_color"), 0);
    // A uniform the program doesn't have gives -1, and a key nobody has added gives a null
    // program.
    EXPECT_EQ(uColor->getUniformLocationForName("u_invSize"), -1);
    EXPECT_EQ(cache.programForKey("ShaderPositionTextureColor")->attributes().at("a_texCoord"), 2u);
    EXPECT_EQ(cache.programForKey("KXGaussianShader"), nullptr);
}

TEST_F(GLTest, GameProgramLinksAndKeepsItsUniformValues) {
    auto* program = new GLProgram();
    ASSERT_TRUE(program->initWithVertexShaderByteArray(kGaussianVertex, kGaussianFragment));
    // Attribute locations take effect at link time in OpenGL, so they are bound between compiling
    // and linking. Uniform locations exist only after the link, hence updateUniforms() comes next.
    program->addAttribute(GLProgram::kAttributeNamePosition, gl::kVertexAttribPosition);
    program->addAttribute(GLProgram::kAttributeNameTexCoord, gl::kVertexAttribTexCoords);
    ASSERT_TRUE(program->link());
    program->updateUniforms();
    int invSize = program->getUniformLocationForName("u_invSize");
    ASSERT_GE(invSize, 0);
    EXPECT_GE(program->getUniformLocationForName("u_weights"), 0);
    // In OpenGL a uniform is set on the program in use, so this must come before the values below.
    program->use();
    program->setUniformLocationWith2f(invSize, 1.0f / 640, 1.0f / 360);
    program->setUniformsForBuiltins();
    EXPECT_EQ(program->uniformValues("u_invSize"), (std::vector<float>{1.0f / 640, 1.0f / 360}));
    // The sampler reads texture unit 0, and the matrix holds its 4 x 4 = 16 floats.
    EXPECT_EQ(program->uniformValues("u_texture"), std::vector<float>{0});
    EXPECT_EQ(program->uniformValues("u_MVPMatrix").size(), 16u);
    program->setUniformLocationWith1i(-1, 3);  // an unknown name's location does nothing
    ShaderCache::getInstance()->addProgram(program, "KXGaussianShader");
    // The cache keeps its own reference, so the pointer stays valid for the checks below.
    program->release();
    EXPECT_EQ(ShaderCache::getInstance()->programForKey("KXGaussianShader"), program);
    EXPECT_NE(std::find(calls().begin(), calls().end(), "useProgram " + std::to_string(program->getProgram())),
              calls().end());
}

TEST_F(GLTest, ForcedCompileOrLinkFailure) {
    GLProgram program;
    GLProgram::setCompileFailure(true);
    EXPECT_FALSE(program.initWithVertexShaderByteArray(kGaussianVertex, kGaussianFragment));
    // Linking fails as well, because nothing was compiled to link.
    EXPECT_FALSE(program.link());
    GLProgram::setCompileFailure(false);
    GLProgram::setLinkFailure(true);
    // Compiling works again, so the failure that follows comes from the link alone; without a
    // link, uniform names have no location.
    EXPECT_TRUE(program.initWithVertexShaderByteArray(kGaussianVertex, kGaussianFragment));
    EXPECT_FALSE(program.link());
    EXPECT_EQ(program.getUniformLocationForName("u_invSize"), -1);
    GLProgram::setLinkFailure(false);
    EXPECT_FALSE(program.initWithVertexShaderByteArray("", kGaussianFragment));
}

TEST_F(GLTest, DrawArraysRecordsTheVerticesOfEnabledAttributes) {
    V2F_C4F vertices[3] = {{0, 0, Color4F(1, 0, 0, 1)}, {10, 0, Color4F(0, 1, 0, 1)}, {10, 5, Color4F(0, 0, 1, 0.5f)}};
    gl::enableVertexAttribs(gl::kVertexAttribFlagPosition | gl::kVertexAttribFlagColor);
    // The stride is the size of a whole vertex, and each pointer starts at its own field of the
    // first one, so both attributes step through the same array.
    gl::vertexAttribPointer(gl::kVertexAttribPosition, 2, gl::kFloat, false, sizeof(V2F_C4F), &vertices[0].x);
    gl::vertexAttribPointer(gl::kVertexAttribColor, 4, gl::kFloat, false, sizeof(V2F_C4F), &vertices[0].color);
    // Makes the count of 1 below stand for this draw alone.
    gl::resetDrawCallCount();
    // Starts at vertex 1 and takes two, so (0,0) and its red are missing from the recorded line.
    gl::drawArrays(gl::kTriangles, 1, 2);
    EXPECT_EQ(calls().back(), "drawArrays TRIANGLES 1 2 a_position=[(10,0),(10,5)] a_color=[(0,1,0,1),(0,0,1,0.5)]");
    EXPECT_EQ(gl::drawCallCount(), 1u);
}

TEST_F(GLTest, CallsGoToThePushedLogAndNowhereWhileTheLogIsOff) {
    DrawLog offscreen;
    // From here until pop() the lines go to offscreen and the screen's log stays empty. The local
    // log has to be popped before it goes out of scope.
    DrawLog::push(&offscreen);
    gl::blendFunc(blend::kOne, blend::kOne);
    gl::bindTexture2DN(1, 7);
    DrawLog::pop();
    EXPECT_EQ(offscreen.looseCalls(), (std::vector<std::string>{"blendFunc 1 1", "bindTexture unit=1 7"}));
    EXPECT_TRUE(calls().empty());
    DrawLog::setEnabled(false);
    // Not one call line is even made: with the log off, drawing pays for the state it keeps and nothing more.
    const unsigned int formatted = gl::formattedCallCount();
    const float vertices[] = {0, 0, 1, 1};
    gl::enableVertexAttribs(gl::kVertexAttribFlagPosColorTex);
    gl::vertexAttribPointer(gl::kVertexAttribPosition, 2, gl::kFloat, false, 0, vertices);
    gl::drawArrays(gl::kTriangleStrip, 0, 2);
    gl::lineWidth(2);
    gl::useProgram(3);
    gl::bindTexture2D(4);
    gl::activeTexture(gl::kTexture0 + 1);
    gl::blendFunc(blend::kOne, blend::kOne);
    gl::setTextureLinearFilter(4, true);
    const unsigned int buffer = gl::genBuffer();
    gl::bindBuffer(gl::kArrayBuffer, buffer);
    gl::bufferData(gl::kArrayBuffer, sizeof vertices, vertices, gl::kStaticDraw);
    gl::deleteBuffer(buffer);
    gl::invalidateStateCache();
    gl::initPrimitives();
    gl::clearColor(0, 0, 0, 1);
    gl::drawSolidRect(Point(0, 0), Point(10, 10), Color4F(0, 0, 0, 1));
    // Fetched while the log is off, so creating the program is covered along with using it.
    GLProgram* program = ShaderCache::getInstance()->programForKey("ShaderPosition_uColor");
    program->use();
    program->setUniformLocationWith2f(program->getUniformLocationForName("u_color"), 1, 1);
    EXPECT_EQ(gl::formattedCallCount(), formatted);
    EXPECT_TRUE(calls().empty());
    // The state is still kept with the log off: the colour set above can be read back.
    EXPECT_EQ(gl::currentClearColor(), Color4F(0, 0, 0, 1));
}

TEST_F(GLTest, BuffersAndTheRestartSequenceAreRecorded) {
    unsigned int buffer = gl::genBuffer();
    gl::bindBuffer(gl::kArrayBuffer, buffer);
    gl::bufferData(gl::kArrayBuffer, 96, nullptr, gl::kDynamicDraw);
    gl::deleteBuffer(buffer);
    gl::invalidateStateCache();
    ShaderCache::getInstance()->reloadDefaultShaders();
    gl::initPrimitives();
    std::string b = std::to_string(buffer);
    // Five calls on the buffer and state cache, the shader reload and initPrimitives make at least
    // seven lines, so the fixed positions below exist. The reload is searched for because it may
    // log more lines around its own.
    ASSERT_GE(calls().size(), 7u);
    EXPECT_EQ(calls()[0], "genBuffer " + b);
    EXPECT_EQ(calls()[2], "bufferData 34962 96 35048");
    EXPECT_EQ(calls()[4], "invalidateStateCache");
    EXPECT_NE(std::find(calls().begin(), calls().end(), "reloadDefaultShaders"), calls().end());
    EXPECT_EQ(calls().back(), "initPrimitives");
}

TEST_F(GLTest, AttributesOfABoundBufferRecordTheUploadedVertices) {
    const float uploaded[] = {1, 2, 3, 4, 5, 6};
    unsigned int buffer = gl::genBuffer();
    gl::bindBuffer(gl::kArrayBuffer, buffer);
    gl::bufferData(gl::kArrayBuffer, sizeof uploaded, uploaded, gl::kStaticDraw);
    gl::enableVertexAttribs(gl::kVertexAttribFlagPosition);
    // Offsets into the buffer, as drawing from a buffer passes them.
    gl::vertexAttribPointer(gl::kVertexAttribPosition, 2, gl::kFloat, false, 8, reinterpret_cast<const void*>(8));
    gl::drawArrays(gl::kPoints, 0, 2);
    // While a buffer is bound, attribute pointers are taken as offsets into it. Unbinding lets
    // later code pass plain memory again.
    gl::bindBuffer(gl::kArrayBuffer, 0);
    gl::deleteBuffer(buffer);
    EXPECT_NE(std::find(calls().begin(), calls().end(), "drawArrays POINTS 0 2 a_position=[(3,4),(5,6)]"),
              calls().end());
}

}  // namespace
