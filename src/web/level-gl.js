// The 3D view's drawing with WebGL 2: the buffers the shared view model made (positions,
// normals, lightmap coordinates, charts, materials, a colour a corner), the matrix and the
// highlight it gives, with the desktop renderer's own shaders in their ES 3.0 dialect.
"use strict";

// `scene`: the shaders and their constants as design.js gives them (quarvelScene).
function makeLevelRenderer(canvas, scene) {
  const gl = canvas.getContext("webgl2", {antialias: false, preserveDrawingBuffer: true});
  if (!gl) return {failure: "This browser cannot draw the level: it has no WebGL 2."};

  function compile(type, source) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(shader));
    return shader;
  }
  const program = gl.createProgram();
  try {
    gl.attachShader(program, compile(gl.VERTEX_SHADER, scene.vertexShader));
    gl.attachShader(program, compile(gl.FRAGMENT_SHADER, scene.fragmentShader));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
  } catch (error) {
    return {failure: "The level cannot be drawn: " + error.message};
  }
  const uniform = (name) => gl.getUniformLocation(program, name);
  const at = {matrix: uniform("viewProjection"), chart: uniform("highlightChart"),
              a: uniform("highlightA"), b: uniform("highlightB"), eye: uniform("towardsEye"),
              checker: uniform("checker"), checkerSize: uniform("checkerSize")};
  gl.useProgram(program);
  gl.uniform3fv(uniform("highlightColour"), scene.highlightColour);
  gl.uniform1f(uniform("highlightMix"), scene.highlightMix);
  gl.uniform1f(uniform("checkerDark"), scene.checkerDark);
  gl.uniform1f(uniform("ambient"), scene.ambient);

  const vertices = gl.createVertexArray();
  const buffers = [0, 1, 2, 3, 4, 5].map(() => gl.createBuffer());
  // location, components, type, integer, normalised
  const layouts = [[0, 3, gl.FLOAT, false, false], [1, 3, gl.FLOAT, false, false],
                   [2, 2, gl.FLOAT, false, false], [4, 1, gl.UNSIGNED_INT, true, false],
                   [3, 1, gl.UNSIGNED_INT, true, false], [5, 4, gl.UNSIGNED_BYTE, false, true]];
  gl.bindVertexArray(vertices);
  layouts.forEach(([location, size, type, integer, normalised], index) => {
    gl.bindBuffer(gl.ARRAY_BUFFER, buffers[index]);
    gl.enableVertexAttribArray(location);
    if (integer) gl.vertexAttribIPointer(location, size, type, 0, 0);
    else gl.vertexAttribPointer(location, size, type, normalised, 0, 0);
  });
  let corners = 0;

  function upload(index, bytes) {
    gl.bindBuffer(gl.ARRAY_BUFFER, buffers[index]);
    gl.bufferData(gl.ARRAY_BUFFER, new Uint8Array(bytes), gl.STATIC_DRAW);
  }

  return {
    // Buffers in LevelMesh's order: positions, normals, uvs, materials, charts.
    setMesh(mesh) {
      [mesh.positions, mesh.normals, mesh.uvs, mesh.materials, mesh.charts].forEach(
          (bytes, index) => upload(index, bytes));
      corners = mesh.positions.byteLength / 12;
    },
    setColours(bytes) {
      upload(5, bytes);
    },
    // An empty frame (no triangles) clears only.
    draw(frame) {
      gl.viewport(0, 0, canvas.width, canvas.height);
      gl.clearColor(...scene.background, 1);
      gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
      if (!frame || frame.triangles === 0 || corners === 0) return;
      gl.enable(gl.DEPTH_TEST);
      gl.useProgram(program);
      gl.uniformMatrix4fv(at.matrix, false, frame.matrix);
      gl.uniform3fv(at.eye, frame.towardsEye);
      gl.uniform1ui(at.chart, frame.highlight[0]);
      gl.uniform1ui(at.a, frame.highlight[1]);
      gl.uniform1ui(at.b, frame.highlight[2]);
      gl.uniform1i(at.checker, frame.checker ? 1 : 0);
      gl.uniform1f(at.checkerSize, frame.checkerSize);
      gl.bindVertexArray(vertices);
      gl.drawArrays(gl.TRIANGLES, 0, corners);
    },
    // The colour of a pixel from the top left, as drawn; for the page's tests and the bench.
    pixel(x, y) {
      const rgba = new Uint8Array(4);
      gl.readPixels(x, canvas.height - 1 - y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
      return [...rgba];
    },
  };
}
