// The viewer page of `korvex serve`: shows the panel's frames on a canvas, forwards an
// operator's mouse and keys, shows the connection state and reconnects by itself.
"use strict";

(() => {
  const canvas = document.getElementById("panel");
  const context = canvas.getContext("2d", { alpha: false });
  const stage = document.getElementById("stage");
  const stateLabel = document.getElementById("state");
  const roleLabel = document.getElementById("role");
  const iterationLabel = document.getElementById("iteration");
  const titleLabel = document.getElementById("title");
  const fitBox = document.getElementById("fit");

  // The token comes in the address's fragment (never sent to a server) and is kept for this
  // tab only; the address bar then no longer shows it.
  const fragment = new URLSearchParams(location.hash.slice(1));
  if (fragment.has("operator")) {
    sessionStorage.setItem("korvex.operator", fragment.get("operator"));
    history.replaceState(null, "", location.pathname + location.search);
  }
  const token = sessionStorage.getItem("korvex.operator") || "";
  const framesPerSecond = Math.min(60, Math.max(1, Number(new URLSearchParams(location.search).get("fps")) || 30));

  // What the page knows, for people and for tests.
  const viewer = { state: "connecting", role: "", frames: 0, serial: 0, iteration: 0, connections: 0 };
  window.korvexViewer = viewer;

  let socket = null;
  let retryDelay = 500;
  let drawing = Promise.resolve();
  let isOperator = false;

  function showState(state, text) {
    viewer.state = state;
    stateLabel.className = state;
    stateLabel.textContent = text;
  }

  function connect() {
    showState("connecting", "Connecting");
    const scheme = location.protocol === "https:" ? "wss:" : "ws:";
    const ws = new WebSocket(scheme + "//" + location.host + "/panel");
    ws.binaryType = "arraybuffer";
    socket = ws;
    ws.onopen = () => {
      const hello = { t: "hello", fps: framesPerSecond };
      if (token) hello.token = token;
      ws.send(JSON.stringify(hello));
    };
    ws.onmessage = (event) => {
      if (socket !== ws) return;
      if (typeof event.data === "string") onState(JSON.parse(event.data));
      else {
        const frame = event.data;
        drawing = drawing.then(() => drawFrame(frame)).then((serial) => {
          if (socket === ws && ws.readyState === WebSocket.OPEN)
            ws.send(JSON.stringify({ t: "ack", frame: serial }));
        }).catch((error) => {
          console.error("frame", error);
          ws.close();
        });
      }
    };
    ws.onclose = (event) => {
      if (socket !== ws) return;
      socket = null;
      isOperator = false;
      canvas.classList.remove("operator");
      const seconds = (retryDelay / 1000).toFixed(1);
      const why = event.reason ? " (" + event.reason + ")" : "";
      showState("closed", "Disconnected" + why + ", retrying in " + seconds + " s");
      setTimeout(connect, retryDelay);
      retryDelay = Math.min(5000, retryDelay * 2);
    };
  }

  function onState(state) {
    if (state.t !== "state") return;
    retryDelay = 500;
    viewer.connections += viewer.role === "" || viewer.state !== "live" ? 1 : 0;
    viewer.role = state.role;
    isOperator = state.role === "operator";
    canvas.classList.toggle("operator", isOperator);
    titleLabel.textContent = state.title || "Korvex panel";
    document.title = state.title || "Korvex panel";
    roleLabel.textContent = isOperator ? "Operator" : state.tokenRefused ? "Viewer (token refused)" : "Viewer";
    if (canvas.width !== state.width || canvas.height !== state.height) {
      canvas.width = state.width;
      canvas.height = state.height;
      layout();
    }
    if (state.running) showState("live", "Live");
    else showState("live", "Live, panel stopped: " + (state.stopped || ""));
  }

  // A frame (see frame_encoding.h): its rectangles drawn in order; gives its serial.
  async function drawFrame(buffer) {
    const data = new DataView(buffer);
    if (data.getUint8(0) !== 1) throw new Error("unknown message");
    const whole = (data.getUint8(1) & 1) !== 0;
    const count = data.getUint16(2, true);
    const serial = data.getUint32(4, true);
    const iteration = data.getUint32(8, true);
    const width = data.getUint16(12, true);
    const height = data.getUint16(14, true);
    if (whole && (canvas.width !== width || canvas.height !== height)) {
      canvas.width = width;
      canvas.height = height;
      layout();
    }
    let at = 16;
    const decoded = [];
    for (let i = 0; i < count; ++i) {
      const x = data.getUint16(at, true), y = data.getUint16(at + 2, true);
      const w = data.getUint16(at + 4, true), h = data.getUint16(at + 6, true);
      const encoding = data.getUint8(at + 8);
      const length = data.getUint32(at + 12, true);
      const bytes = new Uint8Array(buffer, at + 16, length);
      at += 16 + length;
      if (encoding === 0) {
        const blob = new Blob([bytes], { type: "image/png" });
        decoded.push(createImageBitmap(blob, { premultiplyAlpha: "none", colorSpaceConversion: "none" })
          .then((image) => ({ x, y, image })));
      } else if (encoding === 1) {
        decoded.push(Promise.resolve({ x, y, pixels: runLengthRows(bytes, w, h) }));
      } else {
        throw new Error("unknown encoding " + encoding);
      }
    }
    for (const part of await Promise.all(decoded)) {
      if (part.image) {
        context.drawImage(part.image, part.x, part.y);
        part.image.close();
      } else {
        context.putImageData(part.pixels, part.x, part.y);
      }
    }
    viewer.frames += 1;
    viewer.serial = serial;
    viewer.iteration = iteration;
    iterationLabel.textContent = "iteration " + iteration;
    return serial;
  }

  function runLengthRows(bytes, width, height) {
    const image = new ImageData(width, height);
    const out = image.data;
    let at = 0, o = 0;
    for (let row = 0; row < height; ++row) {
      let x = 0;
      while (x < width) {
        const n = bytes[at++];
        if (n < 128) {
          for (let i = 0; i <= n; ++i, o += 4, at += 3) {
            out[o] = bytes[at]; out[o + 1] = bytes[at + 1]; out[o + 2] = bytes[at + 2]; out[o + 3] = 255;
          }
          x += n + 1;
        } else {
          const r = bytes[at], g = bytes[at + 1], b = bytes[at + 2];
          at += 3;
          for (let i = 0; i < n - 127; ++i, o += 4) {
            out[o] = r; out[o + 1] = g; out[o + 2] = b; out[o + 3] = 255;
          }
          x += n - 127;
        }
      }
    }
    return image;
  }

  // --- 1:1 or scaled to fit ---

  function layout() {
    stage.classList.toggle("fit", fitBox.checked);
    if (!fitBox.checked) {
      canvas.style.width = canvas.width + "px";
      canvas.style.height = canvas.height + "px";
      return;
    }
    const room = stage.getBoundingClientRect();
    const scale = Math.max(0.05, Math.min((room.width - 24) / canvas.width, (room.height - 24) / canvas.height));
    canvas.style.width = Math.floor(canvas.width * scale) + "px";
    canvas.style.height = Math.floor(canvas.height * scale) + "px";
  }
  fitBox.checked = localStorage.getItem("korvex.fit") === "1";
  fitBox.addEventListener("change", () => {
    localStorage.setItem("korvex.fit", fitBox.checked ? "1" : "0");
    layout();
  });
  window.addEventListener("resize", layout);

  // --- an operator's input ---

  function send(message) {
    if (isOperator && socket && socket.readyState === WebSocket.OPEN) socket.send(JSON.stringify(message));
  }
  function modifiers(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
  }
  function pointOf(e) {
    const r = canvas.getBoundingClientRect();
    return {
      x: Math.floor((e.clientX - r.left) * canvas.width / r.width),
      y: Math.floor((e.clientY - r.top) * canvas.height / r.height),
    };
  }
  const buttonNames = { 0: "left", 2: "right" };
  let pendingMove = null;
  function flushMove() {
    if (pendingMove) send(pendingMove);
    pendingMove = null;
  }

  canvas.addEventListener("mousedown", (e) => {
    if (!isOperator || !(e.button in buttonNames)) return;
    e.preventDefault();
    canvas.focus();
    flushMove();
    const p = pointOf(e);
    send({ t: "mouse", e: e.detail === 2 ? "dbl" : "down", x: p.x, y: p.y, b: buttonNames[e.button], mods: modifiers(e) });
  });
  window.addEventListener("mouseup", (e) => {
    if (!isOperator || !(e.button in buttonNames)) return;
    flushMove();
    const p = pointOf(e);
    send({ t: "mouse", e: "up", x: p.x, y: p.y, b: buttonNames[e.button], mods: modifiers(e) });
  });
  window.addEventListener("mousemove", (e) => {
    if (!isOperator) return;
    const p = pointOf(e);
    const limit = 4000;
    if (p.x < -limit || p.y < -limit || p.x > canvas.width + limit || p.y > canvas.height + limit) return;
    if (!pendingMove) setTimeout(flushMove, 16);
    pendingMove = { t: "mouse", e: "move", x: p.x, y: p.y, mods: modifiers(e) };
  });
  canvas.addEventListener("wheel", (e) => {
    if (!isOperator) return;
    e.preventDefault();
    const p = pointOf(e);
    const notches = e.deltaMode === 0 ? e.deltaY / 100 : e.deltaY / 3;
    const d = Math.max(-1200, Math.min(1200, Math.round(-notches * 120)));
    if (d !== 0) send({ t: "wheel", x: p.x, y: p.y, d, mods: modifiers(e) });
  }, { passive: false });
  canvas.addEventListener("contextmenu", (e) => { if (isOperator) e.preventDefault(); });

  const typed = { Enter: "\r", Tab: "\t", Backspace: "\b", Escape: "\u001b" };
  canvas.addEventListener("keydown", (e) => {
    if (!isOperator) return;
    e.preventDefault();
    send({ t: "key", e: "down", code: e.code, mods: modifiers(e) });
    const character = typed[e.key] || ([...e.key].length === 1 ? e.key : "");
    if (character && !e.ctrlKey && !e.metaKey) send({ t: "char", c: character });
  });
  canvas.addEventListener("keyup", (e) => {
    if (!isOperator) return;
    e.preventDefault();
    send({ t: "key", e: "up", code: e.code, mods: modifiers(e) });
  });
  canvas.addEventListener("blur", () => send({ t: "blur" }));

  layout();
  connect();
})();
