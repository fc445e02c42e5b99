/*
 * Breaks a textured rectangle into triangles and moves them step by step until their time runs
 * out. initWithTexture lays the picture out as two triangles; beginShattering replaces them with
 * the shards of breakAround, gives each a motion in buildPhysics and schedules stepShards, which
 * rewrites the vertices that draw hands to GL. m_triangles and m_physics run in parallel while
 * shards fly, one index meaning one shard in both, so the physics must be built after the breaking
 * and from the same triangles.
 */
#include "shell/KXShatteringSprite.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/gl/GL.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/ShaderCache.h"
#include "engine/resource/Texture2D.h"

using namespace engine;
using KXShatteringEffect::PhysicalInfo;
using KXShatteringEffect::Triangle;
using KXShatteringEffect::Vertex;

namespace {

// 15 rings of 20 points give at most 15 * 20 * 2 = 600 triangles, less the slivers dropped at the
// edge.
constexpr int kCirclePoints = 20;
constexpr int kCircles = 15;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kShardZ = 5.0f;
constexpr float kSpinDegrees = 10.0f;

// Turns pixels into texture coordinates: a side of 256 pixels gives 1/256. A side of zero gives 1
// instead of a division by zero.
float texelScale(float pixels) {
    return pixels > 0 ? 1.0f / pixels : 1.0f;
}

// Hamilton product a * b, quaternions as (x, y, z, w).
void multiply(const float a[4], const float b[4], float out[4]) {
    out[0] = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
    out[1] = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
    out[2] = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
    out[3] = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
}

// Computes q * v * conjugate(q) in place, with v as a quaternion whose w is 0. The length of v is
// kept only while q is of unit length, which setAxisAngle ensures for a unit axis.
void rotate(const float q[4], float v[3]) {
    const float p[4] = {v[0], v[1], v[2], 0.0f};
    const float conjugate[4] = {-q[0], -q[1], -q[2], q[3]};
    float qp[4], result[4];
    multiply(q, p, qp);
    multiply(qp, conjugate, result);
    v[0] = result[0];
    v[1] = result[1];
    v[2] = result[2];
}

// The axis must be of unit length. Half the angle is stored because rotate applies the quaternion
// from both sides: 10 degrees give s = sin(5 degrees), about 0.087, and w of about 0.996.
void setAxisAngle(float q[4], float ax, float ay, float az, float degrees) {
    float half = degrees * kDegreesToRadians / 2.0f;
    float s = std::sin(half);
    q[0] = ax * s;
    q[1] = ay * s;
    q[2] = az * s;
    q[3] = std::cos(half);
}

float length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// A bound of zero or less answers 0, since a negative one would turn into a huge unsigned number
// in the cast.
int randomBelow(int bound) {
    return bound > 0 ? static_cast<int>(Random::uniform(static_cast<uint32_t>(bound))) : 0;
}

}  // namespace

// Only the position is averaged; texture coordinates and colour are those of the first corner.
Vertex Triangle::average() const {
    Vertex mean = vertices[0];
    mean.x = (vertices[0].x + vertices[1].x + vertices[2].x) * 0.333333f;
    mean.y = (vertices[0].y + vertices[1].y + vertices[2].y) * 0.333333f;
    mean.z = (vertices[0].z + vertices[1].z + vertices[2].z) * 0.333333f;
    return mean;
}

// Half the cross product of two edges, with fabs so that the winding order doesn't matter. Corners
// (0,0), (4,0), (4,3) give |4 * 3 - 0 * 0| / 2 = 6.
float Triangle::area() const {
    float ex = vertices[1].x - vertices[0].x, ey = vertices[1].y - vertices[0].y;
    float fx = vertices[2].x - vertices[1].x, fy = vertices[2].y - vertices[1].y;
    return std::fabs(ex * fy - ey * fx) / 2.0f;
}

KXShatteringSprite* KXShatteringSprite::create(Texture2D* texture, const Rect& rect) {
    auto* sprite = new KXShatteringSprite();
    if (sprite->initWithTexture(texture, rect)) return static_cast<KXShatteringSprite*>(sprite->autorelease());
    delete sprite;
    return nullptr;
}

KXShatteringSprite* KXShatteringSprite::create(Texture2D* texture) {
    if (!texture) return nullptr;
    return create(texture, Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                                static_cast<float>(texture->getPixelsHigh())));
}

KXShatteringSprite::KXShatteringSprite() {
    setShaderProgram(ShaderCache::getInstance()->programForKey(ShaderCache::kPositionTextureColor));
}

KXShatteringSprite::~KXShatteringSprite() {
    safeRelease(m_texture);
}

bool KXShatteringSprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) return false;
    if (texture == m_texture) return true;
    // A running step would go on moving shards of the old picture, so it ends before the corners
    // and triangles change.
    stopMotion();
    m_rect = rect;
    m_texelScaleX = texelScale(static_cast<float>(texture->getPixelsWide()));
    m_texelScaleY = texelScale(static_cast<float>(texture->getPixelsHigh()));
    assignRetained(m_texture, texture);
    const float x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    m_bottomLeft = Point(x, y);
    m_topLeft = Point(x, y + h);
    m_bottomRight = Point(x + w, y);
    m_topRight = Point(x + w, y + h);
    // Comes after the corners and texel scales are set, because makeVertex reads the scales and
    // the triangles read the corners.
    buildUnbrokenPicture();
    setAnchorPoint(Point::ZERO);
    setPosition(Point::ZERO);
    return true;
}

void KXShatteringSprite::setFlipY(bool flip) {
    if (flip == m_flipY) return;
    m_flipY = flip;
    stopMotion();
    buildUnbrokenPicture();
}

// Positions count y upward while v counts downward, hence 1 - y. In a texture 64 pixels high, y =
// 16 gives v = 0.75; flipped, with a rectangle of full height, it gives 1 - 0.75 = 0.25.
Vertex KXShatteringSprite::makeVertex(float x, float y) const {
    Vertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.z = kShardZ;
    vertex.u = x * m_texelScaleX;
    float v = 1.0f - y * m_texelScaleY;
    // A captured screen image is stored upside down.
    vertex.v = m_flipY ? m_rect.size.height * m_texelScaleY - v : v;
    return vertex;
}

// The two triangles share the diagonal from bottom left to top right. m_physics is emptied with
// them, since its entries belong to shards that no longer exist.
void KXShatteringSprite::buildUnbrokenPicture() {
    const Vertex bl = makeVertex(m_bottomLeft.x, m_bottomLeft.y), br = makeVertex(m_bottomRight.x, m_bottomRight.y);
    const Vertex tl = makeVertex(m_topLeft.x, m_topLeft.y), tr = makeVertex(m_topRight.x, m_topRight.y);
    m_triangles.clear();
    m_physics.clear();
    m_triangles.push_back(Triangle{{bl, br, tr}});
    m_triangles.push_back(Triangle{{bl, tr, tl}});
}

// The motion only ever runs on shards built for the current picture: a rebuilt picture drops the old motion.
void KXShatteringSprite::stopMotion() {
    unschedule(schedule_selector(KXShatteringSprite::stepShards));
}

bool KXShatteringSprite::isShattering() const {
    return isScheduled(schedule_selector(KXShatteringSprite::stepShards));
}

// Picks x from the middle 30 percent of the width and y from the middle 10 percent of the height.
// A 1000 by 500 rectangle at the origin gives x from about 350 to 649 and y from about 225 to 274.
void KXShatteringSprite::beginShattering(float duration, float delay) {
    const float w = m_rect.size.width, h = m_rect.size.height;
    // Rectangles too small for the middle band fall back to its lower-left corner.
    float x = m_rect.origin.x + 0.35f * w + static_cast<float>(randomBelow(static_cast<int>(w - 0.7f * w)));
    float y = m_rect.origin.y + 0.45f * h + static_cast<float>(randomBelow(static_cast<int>(h - 0.9f * h)));
    beginShattering(Point(x, y), duration, delay);
}

void KXShatteringSprite::debugRepeat() {
    stopMotion();
    beginShattering(2.8f, 0.5f);
}

// The order matters: buildPhysics reads the triangles that breakAround leaves, and stepShards is
// scheduled only when both lists match. m_remaining counts down from the full duration in
// stepShards, so the delay doesn't use it up.
void KXShatteringSprite::beginShattering(const Point& origin, float duration, float delay) {
    stopMotion();
    m_duration = duration;
    m_remaining = duration;
    breakAround(origin);
    buildPhysics();
    schedule(schedule_selector(KXShatteringSprite::stepShards), 0.0f, Scheduler::kRepeatForever, delay);
}

// Rings of jagged circles grow from the origin; each band between two rings becomes 40 triangles. Slivers cut
// by the picture's edge are dropped unless they are large enough to be seen.
void KXShatteringSprite::breakAround(const Point& origin) {
    const float w = m_rect.size.width, h = m_rect.size.height;
    const float minX = m_rect.origin.x, minY = m_rect.origin.y, maxX = minX + w, maxY = minY + h;
    const float m = (w + h) / 2.0f;
    // The least size for a triangle touched by clamping: in a 1000 by 500 picture, 100 square
    // pixels. Triangles wholly inside are kept at any size.
    const float minimumArea = w * h * 0.0002f;
    // The distance between rings starts at 2 percent of the mean side and widens with k * k, so
    // shards are small near the origin and larger further out. With a mean side of 750 the steps
    // are 15, 15, 16.5, 22.5, 36 and so on.
    float step = 0.02f * m;
    m_triangles.clear();

    // Ring zero is the origin repeated 20 times. In the first band the second triangle of each
    // pair therefore has two corners on the origin and no area.
    std::vector<Point> previous(kCirclePoints, origin), next(kCirclePoints);
    for (int k = 0; k < kCircles; ++k) {
        int angles[kCirclePoints];
        for (int& angle : angles) angle = randomBelow(360);
        // Sorting makes i and i + 1 neighbours around the ring; unsorted, the triangles would join
        // points scattered all over it.
        std::sort(std::begin(angles), std::end(angles));
        for (int i = 0; i < kCirclePoints; ++i) {
            float radians = angles[i] * kDegreesToRadians;
            // Each point moves on from its own predecessor rather than from the origin, so the
            // random angles add up and the rings grow jagged.
            next[i] = Point(previous[i].x + std::cos(radians) * step, previous[i].y + std::sin(radians) * step);
        }
        // Pulls a corner back to the picture's edge. The flag only ever turns true, so one corner
        // outside marks the whole triangle as clamped.
        auto vertexAt = [&](const Point& p, bool& clamped) {
            float x = std::clamp(p.x, minX, maxX), y = std::clamp(p.y, minY, maxY);
            clamped = clamped || x != p.x || y != p.y;
            return makeVertex(x, y);
        };
        auto addTriangle = [&](const Point& a, const Point& b, const Point& c) {
            bool clamped = false;
            Triangle triangle{{vertexAt(a, clamped), vertexAt(b, clamped), vertexAt(c, clamped)}};
            if (!clamped || triangle.area() > minimumArea) m_triangles.push_back(triangle);
        };
        for (int i = 0; i < kCirclePoints; ++i) {
            // The modulo closes the ring: the neighbour of point 19 is point 0.
            int j = (i + 1) % kCirclePoints;
            addTriangle(previous[i], next[i], next[j]);
            addTriangle(previous[j], previous[i], next[j]);
        }
        // The ring just made becomes the inner one. The old points left in next are all
        // overwritten in the following pass.
        previous.swap(next);
        step += m * 0.002f * static_cast<float>(k * k);
    }
}

// Shards fly away from the picture's centre, faster upward with a random lift, and spin away from the viewer
// when they come towards it.
void KXShatteringSprite::buildPhysics() {
    const float cx = m_rect.origin.x + m_rect.size.width / 2.0f;
    const float cy = m_rect.origin.y + m_rect.size.height / 2.0f;
    // Bounds the speed towards or away from the viewer, not the turning. A 1000 by 500 picture
    // gives 187, so velocityZ falls between -187 and 186.
    const int spin = static_cast<int>((m_rect.size.width + m_rect.size.height) / 2.0f * 0.25f);
    m_physics.clear();
    m_physics.reserve(m_triangles.size());
    for (const Triangle& triangle : m_triangles) {
        const Vertex a = triangle.average();
        PhysicalInfo info;
        float dx = a.x - cx, dy = a.y - cy;
        float distance = length(dx, dy);
        info.velocityX = (a.x - cx) * 1.5f;
        // The factor runs from 2.5 to just under 5.5: a shard 100 above the centre starts at 250
        // to about 550 upward, and one below the centre starts downward.
        info.velocityY = (a.y - cy) * (2.5f + static_cast<float>(randomBelow(1000)) * 0.003f);
        info.velocityZ = static_cast<float>(randomBelow(2 * spin) - spin);
        // A shard exactly on the centre has no direction to turn in; it keeps the identity
        // rotation and doesn't spin.
        if (distance > 0) {
            dx /= distance;
            dy /= distance;
            // (0, 0, 1) x (dx, dy, 0), already of unit length.
            float degrees = info.velocityZ > 0 ? -kSpinDegrees : kSpinDegrees;
            setAxisAngle(info.rotation, -dy, dx, 0.0f, degrees);
        }
        // Corners are kept relative to the shard's centre so that stepShards can turn them without
        // regard to where the shard has flown.
        for (int v = 0; v < 3; ++v) {
            info.relative[v][0] = triangle.vertices[v].x - a.x;
            info.relative[v][1] = triangle.vertices[v].y - a.y;
            info.relative[v][2] = triangle.vertices[v].z - a.z;
        }
        info.centerX = a.x;
        info.centerY = a.y;
        info.centerZ = a.z;
        m_physics.push_back(info);
    }
}

// A fixed step per frame, whatever the frame's real length.
void KXShatteringSprite::stepShards(float) {
    // The small addend keeps a duration of zero from dividing by zero.
    const float ratio = m_remaining / (m_duration + 0.001f);
    // Opaque until a quarter of the time is left, then fading in a straight line: a ratio of 0.125
    // gives 0.125 * 4 * 255, cut to 127.
    const auto alpha = static_cast<uint8_t>(ratio < 0.25f ? static_cast<int>(ratio * 4.0f * 255.0f) : 255);
    // Speed lost per step, greater for short animations: a duration of 2 gives 8 * -5 = -40.
    const float gravity = m_duration > 0 ? (16.0f / m_duration) * -5.0f : 0.0f;
    for (std::size_t s = 0; s < m_physics.size(); ++s) {
        PhysicalInfo& shard = m_physics[s];
        Triangle& triangle = m_triangles[s];
        shard.velocityY += gravity;
        shard.centerX += shard.velocityX * kTimeStep;
        shard.centerY += shard.velocityY * kTimeStep;
        shard.centerZ += shard.velocityZ * kTimeStep;
        for (int v = 0; v < 3; ++v) {
            // The offset is turned in place, so the spin adds up from step to step: at 10 degrees
            // each, a full turn takes 36 steps.
            rotate(shard.rotation, shard.relative[v]);
            Vertex& vertex = triangle.vertices[v];
            vertex.x = shard.centerX + shard.relative[v][0];
            vertex.y = shard.centerY + shard.relative[v][1];
            vertex.z = shard.centerZ + shard.relative[v][2];
            vertex.a = alpha;
        }
    }
    // Tested before the subtraction, so the step that finds less than kTimeStep left is the last.
    // A duration of 0.1 runs five steps, the fifth starting with about 0.011, and m_remaining ends
    // below zero.
    if (m_remaining < kTimeStep) stopMotion();
    m_remaining -= kTimeStep;
}

static_assert(sizeof(Triangle) == 3 * sizeof(Vertex), "triangles are drawn as one packed vertex array");

void KXShatteringSprite::draw() {
    if (!m_texture || m_triangles.empty()) return;
    GLProgram* program = getShaderProgram();
    program->use();
    program->setUniformsForBuiltins();
    gl::blendFunc(m_blendFunc.src, m_blendFunc.dst);
    gl::bindTexture2D(m_texture->getName());
    gl::enableVertexAttribs(gl::kVertexAttribFlagPosColorTex);
    // The attribute pointers lead straight into the vector's memory, which needs no array buffer
    // to be bound. They are taken anew at each draw because rebuilding the triangles can move that
    // memory.
    const auto* first = &m_triangles.front().vertices[0];
    constexpr int stride = sizeof(Vertex);
    gl::vertexAttribPointer(gl::kVertexAttribPosition, 3, gl::kFloat, false, stride, &first->x);
    gl::vertexAttribPointer(gl::kVertexAttribTexCoords, 2, gl::kFloat, false, stride, &first->u);
    // The true asks GL to normalise, so bytes 0 to 255 reach the shader as 0 to 1.
    gl::vertexAttribPointer(gl::kVertexAttribColor, 4, gl::kUnsignedByte, true, stride, &first->r);
    gl::drawArrays(gl::kTriangles, 0, static_cast<int>(m_triangles.size() * 3));
}
