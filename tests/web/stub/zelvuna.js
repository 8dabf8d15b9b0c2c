// A stand-in for the compiled game, for the page's own tests: it draws a frame on the canvas,
// counts the Escape keys it gets, makes an audio context, and answers scripted runs by echoing
// their steps as JSON lines.
"use strict";
var createZelvuna = function (options) {
  const Module = Object.assign({ escapes: 0, frames: 0 }, options);
  Module.callMain = function (args) {
    Module.args = args;
    Module.audio = new AudioContext();
    window.addEventListener("keydown", (e) => { if (e.key === "Escape") Module.escapes++; });
    const ctx = Module.canvas.getContext("2d");
    const frame = () => {
      if (Module.preMainLoop) Module.preMainLoop();
      Module.frames++;
      ctx.fillStyle = "#5a36a8";
      ctx.fillRect(0, 0, Module.canvas.width, Module.canvas.height);
      if (Module.postMainLoop) Module.postMainLoop();
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  };
  Module.zelvunaRun = async function (text, opts) {
    const lines = text.split("\n").filter((l) => l.trim() && !l.trim().startsWith("#"));
    const stdout = lines.map((l, i) => JSON.stringify({ line: i + 1, step: l.trim(), options: opts })).join("\n");
    const shots = {};
    for (const l of lines) if (l.startsWith("screenshot ")) shots[l.slice(11).trim()] = new Uint8Array([137, 80, 78, 71]);
    return { code: lines.includes("bad") ? 2 : 0, stdout: stdout ? stdout + "\n" : "", stderr: "", screenshots: shots };
  };
  Module.zelvunaExportSave = () => new TextEncoder().encode("save");
  return Promise.resolve(Module);
};
