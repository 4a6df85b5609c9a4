// Drawing the 3-D view's scene with OpenGL.
#include "view3d/view_3d_device.h"

#include <cstddef>

namespace korvida {

namespace {

// Compiles two GLSL 1.20 shaders into one program and draws coloured vertices from two buffers
// through it. create has to succeed before anything is uploaded or drawn, and the upload calls
// fill the buffers that draw then reads. Both draw paths go through use_camera, which selects the
// program and sets its matrices, and bind_layout, which points the two attributes at a buffer.
// Calls need the GL context that create ran in to be current.
constexpr int kPositionAttribute = 0;
constexpr int kColourAttribute = 1;

// Matrices arrive in the row-vector convention; uploaded untransposed, GLSL
// sees their transposes, so M * p here is p·M there. The colour bytes lie
// blue, green, red in memory; their alpha 0 is not taken, as the window
// shows the picture through its alpha. The last factor maps the depth range 0..1 onto
// GL's −1..1.
const char* const kVertexShader = R"(#version 120
attribute vec3 position;
attribute vec4 colour;
uniform mat4 world;
uniform mat4 camera;
uniform mat4 projection;
varying vec4 shade;
void main()
{
    vec4 p = projection * (camera * (world * vec4(position, 1.0)));
    gl_Position = vec4(p.x, p.y, 2.0 * p.z - p.w, p.w);
    shade = vec4(colour.z, colour.y, colour.x, 1.0);
}
)";

const char* const kFragmentShader = R"(#version 120
varying vec4 shade;
void main()
{
    gl_FragColor = shade;
}
)";

// Returns the shader's id, or 0 with the start of the compile log in why. The failed shader is
// already deleted then, so the caller has nothing to free.
unsigned compile(QOpenGLFunctions& gl, GLenum type, const char* source, QString& why)
{
    const GLuint s = gl.glCreateShader(type);
    gl.glShaderSource(s, 1, &source, nullptr);
    gl.glCompileShader(s);
    GLint ok = 0;
    gl.glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        gl.glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        why = QString::fromLatin1(log);
        gl.glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

bool View3DDevice::create(QOpenGLFunctions& gl, QString& why)
{
    // Frees the objects of an earlier create, so that calling it again does not leak them.
    release(gl);
    const GLuint vs = compile(gl, GL_VERTEX_SHADER, kVertexShader, why);
    const GLuint fs = vs ? compile(gl, GL_FRAGMENT_SHADER, kFragmentShader, why) : 0;
    if (!vs || !fs) {
        if (vs)
            gl.glDeleteShader(vs);
        return false;
    }
    program_ = gl.glCreateProgram();
    gl.glAttachShader(program_, vs);
    gl.glAttachShader(program_, fs);
    // Attribute numbers take effect only at linking, so both are bound before glLinkProgram;
    // bind_layout relies on these fixed numbers.
    gl.glBindAttribLocation(program_, kPositionAttribute, "position");
    gl.glBindAttribLocation(program_, kColourAttribute, "colour");
    gl.glLinkProgram(program_);
    // An attached shader is only marked for deletion here; GL frees it together with the program.
    gl.glDeleteShader(vs);
    gl.glDeleteShader(fs);
    GLint ok = 0;
    gl.glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        why = QStringLiteral("link");
        release(gl);
        return false;
    }
    world_ = gl.glGetUniformLocation(program_, "world");
    camera_ = gl.glGetUniformLocation(program_, "camera");
    projection_ = gl.glGetUniformLocation(program_, "projection");
    gl.glGenBuffers(2, buffers_);
    if (gl.glGetError() != GL_NO_ERROR || !buffers_[0] || !buffers_[1]) {
        why = QStringLiteral("buffers");
        release(gl);
        return false;
    }
    return true;
}

void View3DDevice::release(QOpenGLFunctions& gl)
{
    // glDeleteBuffers ignores a 0 name, so a half-made pair can be passed as it is.
    if (buffers_[0] || buffers_[1])
        gl.glDeleteBuffers(2, buffers_);
    buffers_[0] = buffers_[1] = 0;
    if (program_)
        gl.glDeleteProgram(program_);
    program_ = 0;
}

// Replaces the whole strip buffer. scene_vertex_count sets the size, not the length of the table,
// so the table must hold at least that many vertices.
void View3DDevice::upload_scene(QOpenGLFunctions& gl, const Scene3D& scene)
{
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scene.scene_vertex_count * sizeof(SceneVertex)),
                    scene.scene_vertices.data(), GL_STATIC_DRAW);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void View3DDevice::upload_cube(QOpenGLFunctions& gl, const Scene3D& scene)
{
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffers_[1]);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof scene.tool_cube_vertices),
                    scene.tool_cube_vertices.data(), GL_DYNAMIC_DRAW);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Both vertex types share this layout: three floats at offset 0 and four colour bytes at
// SceneVertex's colour offset. Only the stride differs. GL_TRUE scales the bytes to 0..1, so 187
// becomes about 0.733.
void View3DDevice::bind_layout(QOpenGLFunctions& gl, unsigned buffer, int stride)
{
    // glVertexAttribPointer records the buffer bound at that moment, so the bind must come first.
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.glEnableVertexAttribArray(kPositionAttribute);
    gl.glEnableVertexAttribArray(kColourAttribute);
    gl.glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    gl.glVertexAttribPointer(kColourAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                             reinterpret_cast<const void*>(offsetof(SceneVertex, colour)));
}

void View3DDevice::use_camera(QOpenGLFunctions& gl, const View3DCamera& camera)
{
    gl.glUseProgram(program_);
    gl.glUniformMatrix4fv(world_, 1, GL_FALSE, &camera.view_3d_world_matrix.m[0][0]);
    gl.glUniformMatrix4fv(camera_, 1, GL_FALSE, &camera.view_3d_camera_matrix.m[0][0]);
    gl.glUniformMatrix4fv(projection_, 1, GL_FALSE, &camera.view_3d_projection_matrix.m[0][0]);
}

// Sets neither clear colour nor depth state and uses whatever the context holds, for example from
// an earlier draw.
void View3DDevice::draw_all_as_one(QOpenGLFunctions& gl, const View3DCamera& camera, int32_t count)
{
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    use_camera(gl, camera);
    bind_layout(gl, buffers_[0], sizeof(SceneVertex));
    gl.glDrawArrays(GL_LINE_STRIP, 0, count);
    gl.glUseProgram(0);
}

unsigned View3DDevice::draw(QOpenGLFunctions& gl, const View3DCamera& camera, const Scene3D& scene)
{
    gl.glClearColor(187 / 255.0f, 187 / 255.0f, 187 / 255.0f, 1.0f);
    gl.glClearDepthf(1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Every depth of the view lies a hair below 1: with "less" nothing would pass.
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    // Faces show from both sides, so the winding of strips and cube faces does not matter.
    gl.glDisable(GL_CULL_FACE);
    use_camera(gl, camera);

    gl.glDisable(GL_BLEND);
    bind_layout(gl, buffers_[0], sizeof(SceneVertex));
    int32_t start = 0;
    for (int32_t i = 0; i < scene.scene_strip_count; ++i) {
        const SceneStrip& s = scene.scene_strips[static_cast<size_t>(i)];
        // Ends are exclusive and each strip starts where the previous one ended. Ends 5, 6, 10
        // give vertices 0..4, 5 and 6..9; the single vertex is not drawn, but start still moves
        // past it.
        const int32_t n = s.end - start;
        // A strip too short for its primitive shows nothing.
        if (s.type == StripType::LineStrip && n >= 2)
            gl.glDrawArrays(GL_LINE_STRIP, start, n);
        else if (s.type == StripType::TriangleStrip && n >= 3)
            gl.glDrawArrays(GL_TRIANGLE_STRIP, start, n);
        start = s.end;
    }

    // The cube brightens what lies behind it: source · (1 − source) + destination.
    gl.glEnable(GL_BLEND);
    // Blending reads the picture already drawn, so the cube comes after the strips. A source
    // channel of 0.25 over the 0.733 background gives 0.25 · 0.75 + 0.733, about 0.92.
    gl.glBlendFunc(GL_ONE_MINUS_SRC_COLOR, GL_ONE);
    bind_layout(gl, buffers_[1], sizeof(CubeVertex));
    // Each face is a fan of its own four vertices; face 2 takes 8..11.
    for (int f = 0; f < kCubeFaces; ++f)
        gl.glDrawArrays(GL_TRIANGLE_FAN, 4 * f, 4);
    gl.glDisable(GL_BLEND);
    gl.glDisableVertexAttribArray(kPositionAttribute);
    gl.glDisableVertexAttribArray(kColourAttribute);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glUseProgram(0);
    return gl.glGetError();
}

} // namespace korvida
