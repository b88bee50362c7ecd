// SPDX-License-Identifier: GPL-2.0-or-later
// The page around KORVEL: it shows the program's picture on the canvas, hands
// the pointer and the keyboard to it, sounds its speaker, and keeps its
// drawings in a store inside the browser (the program's current directory)
// that the user can fill from the computer and download from.
//
// The program runs in korvel.js/korvel.wasm. It calls the functions of
// `page` below (through the web front end, web_frontend.cpp); the page asks
// things of it only through the request handler it is given at start.
'use strict';

(function () {
  const STORE_DIR = '/drawings';
  // A recovery drawing written while the page was being left, kept here as
  // well until the next visit, in case the browser had no time to store it.
  const PENDING_RECOVERY_KEY = 'korvel-recovery-pending';
  // Set once the sample drawings were put into the store: a visitor who
  // removes them keeps them removed.
  const SAMPLES_GIVEN_KEY = 'korvel-samples-given';
  // The journal of the session (docs/journal.md): every input the program is
  // given and every answer of its files, in chunks in a database of its own,
  // so that a page whose process was killed loses no drawing. Sessions that
  // ended well are named here, as their chunks may outlive the page.
  const JOURNAL_DATABASE = 'korvel-journal';
  const JOURNAL_CHUNKS = 'chunks';
  const JOURNALS_ENDED_KEY = 'korvel-journals-ended';
  // The session whose journal is being played: should the page die meanwhile,
  // playing it again would kill the next visit too, so that one keeps it instead.
  const JOURNAL_PLAYING_KEY = 'korvel-journal-playing';
  const JOURNAL_LAZY_MS = 1000;
  const SAMPLES_DIR = 'samples/';
  const EVENT_MOVE = 1;
  const EVENT_BUTTON_DOWN = 2;
  const EVENT_BUTTON_UP = 3;
  const EVENT_KEY = 4;
  const MOD_CTRL = 1;
  const MOD_ALT = 2;
  const MOD_META = 4;
  const MOD_SHIFT = 8;
  // What the page may ask of the program (WebPageRequest in web_frontend.h).
  const REQUEST_LEAVE = 1;
  const REQUEST_FIND_TEXT = 2;
  const REQUEST_SCREEN = 3;
  const REQUEST_IS_PROGRAM_KEY = 4;
  const REQUEST_VIEW_SIZE = 5;
  const REQUEST_SCREEN_IMAGE = 6;
  // Every mode is shown at 4:3, as a monitor showed it, in whole steps of 4 x 3
  // device pixels so the shape is exact.
  const ASPECT_WIDTH = 4;
  const ASPECT_HEIGHT = 3;
  // Touch: a finger held this long without moving is the right button; one
  // that moves further than this is dragging with the left button held.
  const LONG_PRESS_MS = 500;
  const TOUCH_SLOP_PX = 10;
  // Mouse events a browser makes up after a touch are not a mouse.
  const TOUCH_MOUSE_ECHO_MS = 1000;
  const TONE_GAIN = 0.06;
  const BELL_HZ = 800;
  const BELL_SECONDS = 0.15;
  const AUDIO_REST_MS = 3000;  // a silent speaker lets the audio device sleep
  const LOCK_NOTE_DELAY_MS = 500;

  const screenBox = document.getElementById('screen');
  const picture = document.getElementById('picture');
  const pointer = document.getElementById('pointer');
  const pictureContext = picture.getContext('2d');
  const pointerContext = pointer.getContext('2d');
  const noteLine = document.getElementById('note');
  const hintLine = document.getElementById('hint');
  const stage = document.getElementById('stage');
  const keyRow = document.getElementById('keys');
  const typeBox = document.getElementById('type-box');
  const clashDialog = document.getElementById('clash');
  const fileList = document.getElementById('files');
  const openInput = document.getElementById('open');
  const restartButton = document.getElementById('restart');

  const state = {
    events: [],             // input not yet taken by the program
    wake: null,             // ends the program's current wait
    waitingForInput: false,
    settleWaiters: [],
    request: null,          // the program's request handler, once it runs
    ended: false,
    exitCode: null,
    pending: null,          // rows of the picture still to draw
    frameRequested: false,
    arrow: {visible: false, x: 0, y: 0, sprite: null, screenWidth: 640, screenHeight: 480},
    arrowDrawn: null,
    spriteCanvas: null,
    view: {width: 0, height: 0},  // the picture in device pixels
    // The mouse: where the user's pointer last was (client pixels), and how far
    // the program's pointer is from it since the program placed it.
    mouse: {x: null, y: null, offsetX: 0, offsetY: 0, placed: null},
    lastTouchMs: -Infinity,
    gesture: null,
    status: {color: -1, text: ''},
    buttonsHeld: 0,
    storeKept: true,        // false: the browser keeps no drawings between visits
    syncing: false,
    syncAgain: false,
    syncedWaiters: [],      // to call once the store has reached the database
    syncTimer: null,
    leaveHandled: false,
    audio: null,
    tone: null,
    audioRestTimer: null,
    userActed: false,
    notice: '',             // what the start has to tell, kept in the note line
    journal: {
      database: null,
      session: null,
      pending: '',          // text not yet handed to the database
      timer: null,
      writing: 0,           // database work not yet complete
      storedWaiters: [],
      old: [],              // journals of pages that died: {session, text, keys, failed}
      taken: null,
    },
  };

  function note(text) {
    noteLine.textContent = text;
  }

  // --- The program's wishes ----------------------------------------------------

  const immediate = new MessageChannel();
  const immediateQueue = [];
  immediate.port1.onmessage = () => {
    const run = immediateQueue.shift();
    if (run) run();
  };

  // Runs what waits for the program to be idle, in order; one that gives the
  // program input leaves the rest for the next time it is idle.
  function checkSettled() {
    const idle = () => state.ended || (state.waitingForInput && state.events.length === 0);
    while (state.settleWaiters.length > 0 && idle()) {
      draw();
      state.settleWaiters.shift()();
    }
  }

  const page = {
    connect(handler) {
      state.request = handler;
      note(state.notice);
      tellViewSize();
      screenBox.focus({preventScroll: true});
    },

    takeEvent() {
      return state.events.shift() || null;
    },

    // Lets the browser run: for ms milliseconds, or, when the program waits
    // for the user, until input comes. 0 gives the browser one turn.
    wait(ms, forInput) {
      return new Promise((resolve) => {
        let timer = null;
        const done = () => {
          if (state.wake !== done) return;
          state.wake = null;
          state.waitingForInput = false;
          if (timer !== null) clearTimeout(timer);
          resolve();
        };
        state.wake = done;
        if (forInput) {
          if (state.events.length > 0) {
            done();
            return;
          }
          state.waitingForInput = true;
          checkSettled();
        }
        if (ms <= 0) {
          immediateQueue.push(done);
          immediate.port2.postMessage(null);
        } else {
          timer = setTimeout(done, ms);
        }
      });
    },

    picture(address, width, height, top, bottom) {
      const p = state.pending;
      if (p && p.address === address && p.width === width && p.height === height) {
        p.top = Math.min(p.top, top);
        p.bottom = Math.max(p.bottom, bottom);
      } else {
        state.pending = {address, width, height, top, bottom};
      }
      requestFrame();
    },

    arrow(visible, x, y, address, width, height, screenWidth, screenHeight) {
      let sprite = state.arrow.sprite;
      if (visible) {
        const bytes = Module.HEAPU8.slice(address, address + width * height * 4);
        if (!sprite || !sameBytes(sprite.bytes, bytes)) sprite = {bytes, width, height};
      }
      state.arrow = {visible, x, y, sprite, screenWidth, screenHeight};
      // Over the picture the driver's arrow stands for the host pointer.
      screenBox.classList.toggle('arrow-shown', visible);
      requestFrame();
    },

    drawNow() {
      draw();
    },

    // The program put its pointer on screen pixel (x, y). The page cannot move
    // the user's pointer, so from now on the user's moves carry the program's
    // pointer on from there, and a click without a move lands on it.
    placePointer(x, y, screenWidth, screenHeight) {
      const target = {fx: (x + 0.5) / screenWidth, fy: (y + 0.5) / screenHeight};
      // Whatever is still on its way was done before the user could see it.
      state.events = state.events.filter((event) => event.kind !== EVENT_MOVE);
      for (const event of state.events) {
        if (event.kind === EVENT_BUTTON_DOWN || event.kind === EVENT_BUTTON_UP) {
          event.fx = target.fx;
          event.fy = target.fy;
        }
      }
      const m = state.mouse;
      if (m.x === null) {
        m.placed = target;  // applied when the user's pointer is first seen
        return;
      }
      const box = picture.getBoundingClientRect();
      m.offsetX = box.left + target.fx * box.width - m.x;
      m.offsetY = box.top + target.fy * box.height - m.y;
      m.placed = null;
    },

    tone(hz) {
      startTone(hz);
    },

    bell() {
      const audio = audioContext();
      if (!audio) return;
      const oscillator = makeOscillator(audio, BELL_HZ);
      oscillator.start();
      oscillator.stop(audio.currentTime + BELL_SECONDS);
      restAudioLater();
    },

    status(color, text) {
      state.status = {color, text};
    },

    // The program's journal: a key or a button's release is stored at once,
    // pointer steps within a second.
    journal(text, urgent) {
      const journal = state.journal;
      if (!journal.database) return;
      journal.pending += text;
      if (urgent) {
        storeJournal();
      } else if (journal.timer === null) {
        journal.timer = setTimeout(storeJournal, JOURNAL_LAZY_MS);
      }
    },

    // The session is over: ended well, its journal goes.
    journalEnd(endedWell) {
      if (endedWell) forgetJournal();
    },

    takeOldJournal() {
      const journal = state.journal;
      journal.taken = journal.old.shift() || null;
      if (!journal.taken) return null;
      if (!journal.taken.failed) setJournalPlaying(journal.taken.session);
      return journal.taken.text;
    },

    // Whether the journal taken last was being played when a page died.
    oldJournalFailed() {
      return Boolean(state.journal.taken && state.journal.taken.failed);
    },

    // Done with the journal taken last: it goes, or is kept in the store as a
    // file when it could not be played. The name it is kept under.
    oldJournalDone(keep) {
      const taken = state.journal.taken;
      state.journal.taken = null;
      setJournalPlaying(null);
      if (!taken) return '';
      if (!keep) {
        // Its drawing is in the store already (the program waited for it):
        // the journal is never played again, even if the page dies before
        // its chunks are deleted.
        nameJournalEnded(taken.session);
        deleteJournal(taken.session, taken.keys);
        return '';
      }
      const name = `kept-session-${taken.session}.journal`;
      try {
        Module.FS.writeFile(storePath(name), taken.text);
      } catch (error) {
        return '';  // the journal stays, for the next visit to try again
      }
      // The chunks go only once the file is in the database.
      ++state.journal.writing;
      syncStore((stored) => {
        if (stored) {
          nameJournalEnded(taken.session);
          deleteJournal(taken.session, taken.keys);
        }
        --state.journal.writing;
        journalMaybeStored();
      });
      return name;
    },

    notice(text) {
      state.notice = text;
      note(text);
    },

    ended(code) {
      state.ended = true;
      state.exitCode = code;
      startTone(0);
      screenBox.classList.remove('arrow-shown');
      note('KORVEL has ended.');
      restartButton.hidden = false;
      checkSettled();
    },
  };

  // --- Picture -----------------------------------------------------------------

  function requestFrame() {
    if (state.frameRequested) return;
    state.frameRequested = true;
    requestAnimationFrame(draw);
  }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // The program scales the screen to the picture's device pixels (sharply:
  // whole repeats, then a blended remainder); the page puts the changed rows
  // on the canvas. Rows drawn for a size the canvas no longer has are dropped:
  // the program draws the whole picture again at the new size.
  function draw() {
    state.frameRequested = false;
    const p = state.pending;
    if (p) {
      state.pending = null;
      if (picture.width === p.width && picture.height === p.height) {
        const rows = p.bottom - p.top + 1;
        const start = p.address + p.top * p.width * 4;
        const bytes = new Uint8ClampedArray(Module.HEAPU8.buffer, start, rows * p.width * 4);
        pictureContext.putImageData(new ImageData(bytes, p.width, rows), 0, p.top);
      }
    }
    drawArrow();
  }

  // Where screen pixel x, y of a w x h screen starts on the canvas.
  function arrowPlace(arrow) {
    const scaleX = pointer.width / arrow.screenWidth;
    const scaleY = pointer.height / arrow.screenHeight;
    return {
      x: Math.floor(arrow.x * scaleX), y: Math.floor(arrow.y * scaleY),
      width: Math.max(1, Math.round(arrow.sprite.width * scaleX)),
      height: Math.max(1, Math.round(arrow.sprite.height * scaleY)),
    };
  }

  function drawArrow() {
    const drawn = state.arrowDrawn;
    const arrow = state.arrow;
    if (drawn) {
      if (arrow.visible && drawn.x === arrow.x && drawn.y === arrow.y && drawn.sprite === arrow.sprite &&
          drawn.canvasWidth === pointer.width) {
        return;
      }
      pointerContext.clearRect(drawn.place.x - 1, drawn.place.y - 1, drawn.place.width + 2,
          drawn.place.height + 2);
      state.arrowDrawn = null;
    }
    if (!arrow.visible || !arrow.sprite) return;
    if (!state.spriteCanvas || state.spriteCanvas.sprite !== arrow.sprite) {
      const canvas = document.createElement('canvas');
      canvas.width = arrow.sprite.width;
      canvas.height = arrow.sprite.height;
      canvas.getContext('2d').putImageData(
          new ImageData(new Uint8ClampedArray(arrow.sprite.bytes.buffer), arrow.sprite.width,
              arrow.sprite.height), 0, 0);
      state.spriteCanvas = {canvas, sprite: arrow.sprite};
    }
    const place = arrowPlace(arrow);
    pointerContext.imageSmoothingEnabled = false;
    pointerContext.drawImage(state.spriteCanvas.canvas, place.x, place.y, place.width, place.height);
    state.arrowDrawn = {x: arrow.x, y: arrow.y, sprite: arrow.sprite, place,
      canvasWidth: pointer.width};
  }

  // The picture fills the largest 4:3 area that fits, counted in device
  // pixels, so every screen pixel gets the same share of the display's own
  // pixels at any display scaling. The notes and the drawing store follow
  // below it; on a phone held sideways the key row stands beside it.
  function fitScreen() {
    const ratio = window.devicePixelRatio || 1;
    const room = stage.parentElement;
    const style = getComputedStyle(room);
    const padX = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
    const padY = parseFloat(style.paddingTop) + parseFloat(style.paddingBottom);
    const keysShown = !keyRow.hidden;
    const keysBeside = keysShown && getComputedStyle(stage).flexDirection === 'row';
    const gap = parseFloat(getComputedStyle(stage).gap) || 0;
    let width = room.clientWidth - padX;
    let height = window.innerHeight - padY;
    if (keysBeside) {
      width -= keyRow.offsetWidth + gap;
    } else {
      if (keysShown) height -= keyRow.offsetHeight + gap;
      height -= noteLine.offsetHeight + gap;
    }
    const step = Math.max(1, Math.floor(Math.min(
        Math.floor(Math.max(width, 40) * ratio) / ASPECT_WIDTH,
        Math.floor(Math.max(height, 30) * ratio) / ASPECT_HEIGHT)));
    const deviceWidth = step * ASPECT_WIDTH;
    const deviceHeight = step * ASPECT_HEIGHT;
    screenBox.style.width = deviceWidth / ratio + 'px';
    screenBox.style.height = deviceHeight / ratio + 'px';
    // The box starts on a device pixel, so canvas pixels are display pixels.
    screenBox.style.transform = '';
    const box = screenBox.getBoundingClientRect();
    const shiftX = (Math.round(box.left * ratio) - box.left * ratio) / ratio;
    const shiftY = (Math.round(box.top * ratio) - box.top * ratio) / ratio;
    if (shiftX !== 0 || shiftY !== 0) {
      screenBox.style.transform = `translate(${shiftX}px, ${shiftY}px)`;
    }
    if (picture.width !== deviceWidth || picture.height !== deviceHeight) {
      picture.width = pointer.width = deviceWidth;
      picture.height = pointer.height = deviceHeight;
      state.arrowDrawn = null;
      state.view = {width: deviceWidth, height: deviceHeight};
      tellViewSize();
    }
    drawArrow();
  }

  function tellViewSize() {
    if (!state.request || state.view.width === 0) return;
    ask(REQUEST_VIEW_SIZE, state.view.width + ' ' + state.view.height);
    // The program draws the picture again at its next turn.
    if (state.wake) state.wake();
  }

  // A change of the display's scaling (another monitor, the browser's zoom)
  // changes the device pixels without always resizing the window.
  function watchDisplayScale() {
    const query = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    query.addEventListener('change', () => {
      fitScreen();
      watchDisplayScale();
    }, {once: true});
  }

  // --- Input -------------------------------------------------------------------

  function pushEvent(event) {
    const last = state.events[state.events.length - 1];
    // Only where the pointer got to matters between two other events.
    if (event.kind === EVENT_MOVE && last && last.kind === EVENT_MOVE) {
      state.events[state.events.length - 1] = event;
    } else {
      state.events.push(event);
    }
    if (state.wake && state.waitingForInput) state.wake();
  }

  function fractionOf(clientX, clientY) {
    const box = picture.getBoundingClientRect();
    return {fx: (clientX - box.left) / box.width, fy: (clientY - box.top) / box.height};
  }

  // Where the program's pointer is for a mouse event: the user's pointer
  // moved by the offset the program's last placing left. Pushed past the
  // picture's edge, the program's pointer stops there and the offset shrinks,
  // as a mouse on a PC stops at the screen's edge.
  function mousePoint(event) {
    const m = state.mouse;
    m.x = event.clientX;
    m.y = event.clientY;
    const box = picture.getBoundingClientRect();
    if (m.placed) {
      // Placed before the user's pointer was ever seen: a button pressed
      // without a move is at the program's pointer; a move is the user
      // bringing their pointer in, which is where it then is.
      if (event.type !== 'mousemove') {
        m.offsetX = box.left + m.placed.fx * box.width - m.x;
        m.offsetY = box.top + m.placed.fy * box.height - m.y;
      }
      m.placed = null;
    }
    if (m.offsetX === 0 && m.offsetY === 0) return fractionOf(m.x, m.y);
    const inside = (v, low, size) => Math.min(Math.max(v, low), low + size - 0.001);
    const x = inside(m.x + m.offsetX, box.left, box.width);
    const y = inside(m.y + m.offsetY, box.top, box.height);
    m.offsetX = x - m.x;
    m.offsetY = y - m.y;
    return fractionOf(x, y);
  }

  // Leaving the screen with no button held ends the offset: coming back, the
  // arrow is where the user's pointer is.
  function forgetMouseOffset() {
    state.mouse.offsetX = state.mouse.offsetY = 0;
    state.mouse.placed = null;
  }

  function programButton(event) {
    if (event.button === 0) return 0;
    if (event.button === 2) return 1;
    return -1;
  }

  function userActed() {
    state.userActed = true;
    if (state.audio && state.audio.state === 'suspended' && state.tone) state.audio.resume();
  }

  function fromTouch(event) {
    if (event.sourceCapabilities && event.sourceCapabilities.firesTouchEvents) return true;
    return performance.now() - state.lastTouchMs < TOUCH_MOUSE_ECHO_MS;
  }

  screenBox.addEventListener('mousedown', (event) => {
    if (fromTouch(event)) return;
    const button = programButton(event);
    screenBox.focus({preventScroll: true});
    userActed();
    if (button < 0) return;
    event.preventDefault();
    state.buttonsHeld |= 1 << button;
    pushEvent({kind: EVENT_BUTTON_DOWN, button, ...mousePoint(event)});
  });

  // A button pressed on the screen is followed wherever it is released, and so
  // is the pointer meanwhile (held at the picture's edge).
  window.addEventListener('mouseup', (event) => {
    if (fromTouch(event)) return;
    const button = programButton(event);
    if (button < 0 || (state.buttonsHeld & (1 << button)) === 0) return;
    state.buttonsHeld &= ~(1 << button);
    pushEvent({kind: EVENT_BUTTON_UP, button, ...mousePoint(event)});
  });

  window.addEventListener('mousemove', (event) => {
    if (fromTouch(event)) return;
    if (state.buttonsHeld === 0 && !screenBox.contains(event.target)) return;
    pushEvent({kind: EVENT_MOVE, button: 0, ...mousePoint(event)});
  });

  screenBox.addEventListener('mouseleave', () => {
    if (state.buttonsHeld === 0) forgetMouseOffset();
  });

  screenBox.addEventListener('contextmenu', (event) => event.preventDefault());

  // --- Touch -----------------------------------------------------------------------
  //
  // A tap is a left click where the finger was (on the text pages: Enter); a
  // finger held still is the right button, and so is a two-finger tap; a
  // finger that moves drags with the left button held. The screen neither
  // scrolls nor zooms under the fingers.

  function isGraphics() {
    return state.request !== null && ask(REQUEST_SCREEN, '').text.split(' ')[2] === '1';
  }

  // A finger comes down where it taps: the program sees the pointer get there
  // first, as it sees a mouse that moved before its click, and the click once
  // it waits for the user again.
  function touchClick(button, at) {
    pushEvent({kind: EVENT_MOVE, button: 0, ...at});
    state.settleWaiters.push(() => {
      pushEvent({kind: EVENT_BUTTON_DOWN, button, ...at});
      pushEvent({kind: EVENT_BUTTON_UP, button, ...at});
    });
    checkSettled();
  }

  function touchSeen() {
    state.lastTouchMs = performance.now();
    showKeyRow();
  }

  function endGesture() {
    const g = state.gesture;
    if (g && g.timer !== null) clearTimeout(g.timer);
    state.gesture = null;
    screenBox.classList.remove('long-press');
  }

  screenBox.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'mouse') return;
    event.preventDefault();
    touchSeen();
    userActed();
    const g = state.gesture;
    if (g) {
      g.fingers.add(event.pointerId);
      if (g.mode === 'pending') {
        g.mode = 'two';
        clearTimeout(g.timer);
        g.timer = null;
      }
      return;
    }
    const at = fractionOf(event.clientX, event.clientY);
    const gesture = {
      id: event.pointerId, fingers: new Set([event.pointerId]), mode: 'pending',
      startX: event.clientX, startY: event.clientY, start: at, at, timer: null,
    };
    gesture.timer = setTimeout(() => {
      gesture.timer = null;
      if (state.gesture !== gesture || gesture.mode !== 'pending') return;
      gesture.mode = 'long';
      screenBox.classList.add('long-press');
      if (isGraphics()) touchClick(1, gesture.start);
    }, LONG_PRESS_MS);
    state.gesture = gesture;
    try {
      screenBox.setPointerCapture(event.pointerId);
    } catch (error) {
      // the pointer is gone already
    }
  });

  screenBox.addEventListener('pointermove', (event) => {
    const g = state.gesture;
    if (event.pointerType === 'mouse' || !g || event.pointerId !== g.id) return;
    event.preventDefault();
    g.at = fractionOf(event.clientX, event.clientY);
    if (g.mode === 'pending' &&
        Math.hypot(event.clientX - g.startX, event.clientY - g.startY) > TOUCH_SLOP_PX) {
      clearTimeout(g.timer);
      g.timer = null;
      g.mode = 'drag';
      pushEvent({kind: EVENT_MOVE, button: 0, ...g.start});
      pushEvent({kind: EVENT_BUTTON_DOWN, button: 0, ...g.start});
    }
    if (g.mode === 'drag') pushEvent({kind: EVENT_MOVE, button: 0, ...g.at});
  });

  function fingerLifted(event) {
    const g = state.gesture;
    if (event.pointerType === 'mouse' || !g || !g.fingers.has(event.pointerId)) return;
    event.preventDefault();
    touchSeen();
    g.fingers.delete(event.pointerId);
    if (event.type === 'pointercancel' && g.mode === 'drag') {
      pushEvent({kind: EVENT_BUTTON_UP, button: 0, ...g.at});
      endGesture();
      return;
    }
    if (g.fingers.size > 0) return;
    if (event.type !== 'pointercancel') {
      if (g.mode === 'pending') {
        if (isGraphics()) {
          touchClick(0, g.at);
        } else {
          pushEvent({kind: EVENT_KEY, key: 'Enter', mods: 0});
        }
      } else if (g.mode === 'drag') {
        pushEvent({kind: EVENT_BUTTON_UP, button: 0, ...g.at});
      } else if (g.mode === 'two' && isGraphics()) {
        touchClick(1, g.start);
      }
    }
    endGesture();
  }
  screenBox.addEventListener('pointerup', fingerLifted);
  screenBox.addEventListener('pointercancel', fingerLifted);
  // Pinching or scrolling the page must not happen while drawing.
  screenBox.addEventListener('touchmove', (event) => event.preventDefault(), {passive: false});

  // --- Keys ------------------------------------------------------------------------

  function modifiers(event) {
    return (event.ctrlKey ? MOD_CTRL : 0) | (event.altKey ? MOD_ALT : 0) |
        (event.metaKey ? MOD_META : 0) | (event.shiftKey ? MOD_SHIFT : 0);
  }

  // True when the key went to the program.
  function sendKey(key, mods) {
    if (!state.request || state.ended) return false;
    if (!ask(REQUEST_IS_PROGRAM_KEY, mods + ' ' + key).ok) return false;
    pushEvent({kind: EVENT_KEY, key, mods: mods & ~MOD_SHIFT});
    return true;
  }

  // Keys the program takes (Backspace and the arrows among them) are kept
  // from the browser while the screen has the focus; its own shortcuts, the
  // function keys, and Tab (unless the program reads typed keys) stay its own.
  screenBox.addEventListener('keydown', (event) => {
    userActed();
    if (sendKey(event.key, modifiers(event))) event.preventDefault();
  });

  // The key row, for a touch screen: keys a phone's keyboard lacks or hides,
  // and a button that brings up the device's keyboard through a real text
  // box whose typing goes to the program.
  function showKeyRow() {
    if (!keyRow.hidden) return;
    keyRow.hidden = false;
    document.body.classList.add('touch');
    fitScreen();
  }

  for (const button of keyRow.querySelectorAll('button[data-key]')) {
    // Tapping a key must not take the focus from the text box (the device's
    // keyboard would close).
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      userActed();
      sendKey(button.dataset.key, 0);
      if (document.activeElement !== typeBox) screenBox.focus({preventScroll: true});
    });
  }

  document.getElementById('type-button').addEventListener('click', () => {
    userActed();
    typeBox.value = '';
    typeBox.focus({preventScroll: true});
  });

  typeBox.addEventListener('keydown', (event) => {
    userActed();
    if (event.key.length > 1 && sendKey(event.key, modifiers(event))) event.preventDefault();
  });

  typeBox.addEventListener('beforeinput', (event) => {
    if (event.inputType === 'insertText' && event.data) {
      for (const character of event.data) sendKey(character, 0);
    } else if (event.inputType === 'deleteContentBackward') {
      sendKey('Backspace', 0);
    } else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
      sendKey('Enter', 0);
    } else {
      return;  // composing: taken from the box's text when it is done
    }
    event.preventDefault();
  });

  typeBox.addEventListener('input', () => {
    for (const character of typeBox.value) sendKey(character, 0);
    typeBox.value = '';
  });

  // --- Asking the program ----------------------------------------------------------

  const REQUEST_BUFFER_SIZE = 512;

  function ask(what, text) {
    if (!state.request) return {ok: false, text: ''};
    const buffer = Module._malloc(REQUEST_BUFFER_SIZE);
    try {
      Module.stringToUTF8(text || '', buffer, REQUEST_BUFFER_SIZE);
      const result = state.request(what, buffer, REQUEST_BUFFER_SIZE);
      return {ok: result !== 0, text: Module.UTF8ToString(buffer)};
    } finally {
      Module._free(buffer);
    }
  }

  // --- Sound ---------------------------------------------------------------------

  // Browsers allow sound only after the user did something on the page; a
  // tone before that is silent.
  function audioContext() {
    if (!state.userActed) return null;
    if (!state.audio) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      state.audio = new Context();
    }
    if (state.audio.state === 'suspended') state.audio.resume();
    if (state.audioRestTimer !== null) {
      clearTimeout(state.audioRestTimer);
      state.audioRestTimer = null;
    }
    return state.audio;
  }

  function makeOscillator(audio, hz) {
    const oscillator = audio.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = hz;
    const gain = audio.createGain();
    gain.gain.value = TONE_GAIN;
    oscillator.connect(gain).connect(audio.destination);
    return oscillator;
  }

  function startTone(hz) {
    if (state.tone) {
      state.tone.stop();
      state.tone.disconnect();
      state.tone = null;
      restAudioLater();
    }
    if (hz <= 0) return;
    const audio = audioContext();
    if (!audio) return;
    state.tone = makeOscillator(audio, hz);
    state.tone.start();
  }

  function restAudioLater() {
    if (!state.audio || state.audioRestTimer !== null) return;
    state.audioRestTimer = setTimeout(() => {
      state.audioRestTimer = null;
      if (!state.tone && state.audio.state === 'running') state.audio.suspend();
    }, AUDIO_REST_MS);
  }

  // --- The drawing store -------------------------------------------------------------

  function storePath(name) {
    return STORE_DIR + '/' + name;
  }

  function storedNames() {
    const FS = Module.FS;
    return FS.readdir(STORE_DIR)
        .filter((name) => !name.startsWith('.'))
        .filter((name) => FS.isFile(FS.stat(storePath(name)).mode))
        .sort((a, b) => a.toUpperCase() < b.toUpperCase() ? -1 : a.toUpperCase() > b.toUpperCase() ? 1 : 0);
  }

  function storedNameLike(name) {
    return storedNames().find((stored) => stored.toUpperCase() === name.toUpperCase()) || null;
  }

  // The store is written whole to the browser's database, so two pages of
  // KORVEL at once would undo each other's saves: a second one starts only
  // once the first is closed. (A reloaded page may briefly wait for the one it
  // replaces to let go.)
  function openStore() {
    Module.addRunDependency('korvel-store');
    if (!navigator.locks) {
      loadStore();
      return;
    }
    let granted = false;
    const waitingNote = setTimeout(() => {
      if (!granted) {
        note('KORVEL is already open in another tab or window of this browser: ' +
            'it starts here once that one is closed.');
      }
    }, LOCK_NOTE_DELAY_MS);
    navigator.locks.request('korvel-drawing-store', () => {
      granted = true;
      clearTimeout(waitingNote);
      note('Loading KORVEL\u2026');
      loadStore();
      return new Promise(() => {});  // kept as long as the page is open
    });
  }

  function loadStore() {
    const FS = Module.FS;
    FS.mkdir(STORE_DIR);
    FS.mount(FS.filesystems.IDBFS, {}, STORE_DIR);
    FS.chdir(STORE_DIR);
    FS.syncfs(true, async (error) => {
      if (error) {
        state.storeKept = false;
        console.warn('KORVEL: the drawing store cannot be kept in this browser:', error);
      }
      restorePendingRecovery();
      await giveSamplesOnFirstVisit();
      await openJournal();
      watchStore();
      showStoredFiles();
      openInput.disabled = false;
      Module.removeRunDependency('korvel-store');
    });
  }

  // On a first visit the store gets the sample drawings (ZORBAX.CAD first), as
  // a first start of the desktop program does; a drawing already stored under
  // the same name is never replaced.
  async function giveSamplesOnFirstVisit() {
    try {
      if (localStorage.getItem(SAMPLES_GIVEN_KEY) !== null) return;
    } catch (error) {
      return;  // nothing could remember that they were given: give none
    }
    try {
      const names = await (await fetch(SAMPLES_DIR + 'index.json')).json();
      for (const name of names) {
        if (storedNameLike(name)) continue;
        const response = await fetch(SAMPLES_DIR + encodeURIComponent(name));
        if (!response.ok) continue;
        Module.FS.writeFile(storePath(name), new Uint8Array(await response.arrayBuffer()));
      }
      localStorage.setItem(SAMPLES_GIVEN_KEY, new Date().toISOString());
      syncStore();
    } catch (error) {
      console.warn('KORVEL: the sample drawings could not be stored:', error);
    }
  }

  // Every change the program (or the page) makes in the store is written to
  // the browser's database as soon as the program lets the page run.
  function watchStore() {
    const FS = Module.FS;
    for (const name of ['write', 'rename', 'unlink', 'truncate', 'ftruncate', 'mkdir', 'rmdir']) {
      const original = FS[name];
      FS[name] = function () {
        const result = original.apply(FS, arguments);
        storeChanged();
        return result;
      };
    }
  }

  function storeChanged() {
    if (state.syncTimer !== null) return;
    state.syncTimer = setTimeout(() => {
      state.syncTimer = null;
      syncStore();
      showStoredFiles();
    }, 0);
  }

  // then(stored): called once the store as it is now has reached the
  // database, or could not.
  function syncStore(then) {
    if (then) state.syncedWaiters.push(then);
    if (!state.storeKept) {
      for (const waiter of state.syncedWaiters.splice(0)) waiter(false);
      return;
    }
    if (state.syncing) {
      state.syncAgain = true;
      return;
    }
    state.syncing = true;
    const waiters = state.syncedWaiters.splice(0);
    Module.FS.syncfs(false, (error) => {
      state.syncing = false;
      if (error) console.warn('KORVEL: the drawing store could not be written:', error);
      for (const waiter of waiters) waiter(!error);
      if (state.syncAgain) {
        state.syncAgain = false;
        syncStore();
      }
    });
  }

  function toBase64(bytes) {
    let text = '';
    const chunk = 0x8000;
    for (let i = 0; i < bytes.length; i += chunk) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + chunk));
    }
    return btoa(text);
  }

  function fromBase64(text) {
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  function keepPendingRecovery(name) {
    try {
      const bytes = Module.FS.readFile(storePath(name));
      localStorage.setItem(PENDING_RECOVERY_KEY, JSON.stringify({name, data: toBase64(bytes)}));
    } catch (error) {
      console.warn('KORVEL: the recovery drawing could not be kept twice:', error);
    }
  }

  function restorePendingRecovery() {
    let pending = null;
    try {
      pending = JSON.parse(localStorage.getItem(PENDING_RECOVERY_KEY) || 'null');
      localStorage.removeItem(PENDING_RECOVERY_KEY);
    } catch (error) {
      return;
    }
    if (!pending || typeof pending.name !== 'string' || typeof pending.data !== 'string') return;
    if (storedNameLike(pending.name)) return;  // the database has it
    Module.FS.writeFile(storePath(pending.name), fromBase64(pending.data));
    syncStore();
  }

  // --- The journal ------------------------------------------------------------------

  function journalRequest(request) {
    return new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  function endedJournals() {
    try {
      const ended = JSON.parse(localStorage.getItem(JOURNALS_ENDED_KEY) || '[]');
      return Array.isArray(ended) ? ended : [];
    } catch (error) {
      return [];
    }
  }

  function setJournalPlaying(session) {
    try {
      if (session === null) {
        localStorage.removeItem(JOURNAL_PLAYING_KEY);
      } else {
        localStorage.setItem(JOURNAL_PLAYING_KEY, session);
      }
    } catch (error) {
      // nothing remembers it: a page that dies while playing it dies again
      // at the next visit, as it would without this
    }
  }

  function journalPlaying() {
    try {
      return localStorage.getItem(JOURNAL_PLAYING_KEY);
    } catch (error) {
      return null;
    }
  }

  function setEndedJournals(sessions) {
    try {
      if (sessions.length === 0) {
        localStorage.removeItem(JOURNALS_ENDED_KEY);
      } else {
        localStorage.setItem(JOURNALS_ENDED_KEY, JSON.stringify(sessions));
      }
    } catch (error) {
      // nothing remembers it: the session is played again at the next visit,
      // and ends as it did
    }
  }

  // Opens the journal's database, takes the journals of pages that died
  // (the store's lock makes this page the only one), and starts this one's.
  async function openJournal() {
    const journal = state.journal;
    if (!window.indexedDB) return;
    try {
      const opening = indexedDB.open(JOURNAL_DATABASE, 1);
      opening.onupgradeneeded = () =>
        opening.result.createObjectStore(JOURNAL_CHUNKS, {autoIncrement: true});
      const database = await journalRequest(opening);
      const store = database.transaction(JOURNAL_CHUNKS).objectStore(JOURNAL_CHUNKS);
      const [keys, chunks] = await Promise.all(
          [journalRequest(store.getAllKeys()), journalRequest(store.getAll())]);
      const ended = endedJournals();
      const playing = journalPlaying();
      const sessions = new Map();
      keys.forEach((key, i) => {
        const chunk = chunks[i];
        if (!sessions.has(chunk.session)) {
          sessions.set(chunk.session,
              {session: chunk.session, text: '', keys: [], failed: chunk.session === playing});
        }
        const session = sessions.get(chunk.session);
        session.text += chunk.text;
        session.keys.push(key);
      });
      journal.database = database;
      setEndedJournals(ended.filter((session) => sessions.has(session)));
      for (const session of sessions.values()) {
        if (ended.includes(session.session)) {
          deleteJournal(session.session, session.keys);
        } else {
          journal.old.push(session);
        }
      }
      journal.session = Date.now().toString(36) + '-' + Math.random().toString(36).slice(2, 8);
    } catch (error) {
      journal.database = null;
      console.warn('KORVEL: no journal can be kept in this browser:', error);
    }
  }

  function storeJournal() {
    const journal = state.journal;
    if (journal.timer !== null) {
      clearTimeout(journal.timer);
      journal.timer = null;
    }
    if (!journal.database || journal.pending === '') return;
    const chunk = {session: journal.session, text: journal.pending};
    journal.pending = '';
    const transaction = journal.database.transaction(JOURNAL_CHUNKS, 'readwrite');
    transaction.objectStore(JOURNAL_CHUNKS).add(chunk);
    transaction.onabort = () =>
      console.warn('KORVEL: the journal could not be stored:', transaction.error);
    journalWork(transaction);
  }

  // Counts the transaction as the journal's work in hand until it is over,
  // however it ends.
  function journalWork(transaction) {
    const journal = state.journal;
    ++journal.writing;
    let over = false;
    const end = () => {
      if (over) return;
      over = true;
      --journal.writing;
      journalMaybeStored();
    };
    transaction.addEventListener('complete', end);
    transaction.addEventListener('abort', end);
  }

  function journalMaybeStored() {
    const journal = state.journal;
    if (journal.pending !== '' || journal.writing > 0) return;
    for (const resolve of journal.storedWaiters.splice(0)) resolve();
  }

  // Deletes a session's chunks (all of them when keys is null); once that is
  // done the session need not be named as ended any more.
  function deleteJournal(session, keys) {
    const database = state.journal.database;
    if (!database) return;
    const transaction = database.transaction(JOURNAL_CHUNKS, 'readwrite');
    const store = transaction.objectStore(JOURNAL_CHUNKS);
    if (keys) {
      for (const key of keys) store.delete(key);
    } else {
      store.openCursor().onsuccess = (event) => {
        const cursor = event.target.result;
        if (!cursor) return;
        if (cursor.value.session === session) cursor.delete();
        cursor.continue();
      };
    }
    transaction.oncomplete = () =>
      setEndedJournals(endedJournals().filter((ended) => ended !== session));
    journalWork(transaction);
  }

  // This session's journal has done its work: the program ended by itself.
  // It is named as ended at once, as the page may be gone before its chunks are.
  function forgetJournal() {
    const journal = state.journal;
    if (!journal.database || !journal.session) return;
    if (journal.timer !== null) clearTimeout(journal.timer);
    journal.timer = null;
    journal.pending = '';
    nameJournalEnded();
    deleteJournal(journal.session, null);
  }

  // The page is left with its drawing kept: the session is named as ended, so
  // the next visit does not play it again, and its chunks go at that visit. A
  // page the browser keeps in its cache may come back and go on with them, so
  // they stay whole meanwhile.
  function journalLeft() {
    const journal = state.journal;
    if (!journal.database || !journal.session) return;
    storeJournal();
    nameJournalEnded();
  }

  function nameJournalEnded(session = state.journal.session) {
    if (!endedJournals().includes(session)) setEndedJournals([...endedJournals(), session]);
  }

  // A session whose page comes back from the browser's cache goes on.
  function keepJournal() {
    const session = state.journal.session;
    setEndedJournals(endedJournals().filter((ended) => ended !== session));
  }

  // Names as DOS and the file picker can show them.
  function storeNameFor(name) {
    return name.replace(/[^A-Za-z0-9._-]/g, '_');
  }

  // A name like `name` that the store does not hold yet: NAME-2.CAD, NAME-3.CAD, ...
  function freeNameLike(name) {
    const dot = name.lastIndexOf('.');
    const stem = dot > 0 ? name.slice(0, dot) : name;
    const extension = dot > 0 ? name.slice(dot) : '';
    for (let n = 2; ; ++n) {
      const candidate = `${stem}-${n}${extension}`;
      if (!storedNameLike(candidate)) return candidate;
    }
  }

  // Asks what to do with a file whose name the store already holds (in any
  // case): 'replace', 'keep' (both, the new one renamed) or 'cancel'.
  function askAboutClash(fileName, storedName) {
    return new Promise((resolve) => {
      document.getElementById('clash-text').textContent =
          `This browser already holds ${storedName} (${describeStored(storedName)}). ` +
          `What should become of ${fileName}?`;
      document.getElementById('clash-keep').textContent =
          `Keep both (store it as ${freeNameLike(storedName)})`;
      clashDialog.returnValue = 'cancel';
      clashDialog.addEventListener('close', () => resolve(clashDialog.returnValue || 'cancel'),
          {once: true});
      clashDialog.showModal();
    });
  }

  function listOfNames(names) {
    if (names.length < 2) return names.join('');
    return names.slice(0, -1).join(', ') + ' and ' + names[names.length - 1];
  }

  async function openFiles(files) {
    const opened = [];
    const refused = [];
    const kept = [];
    for (const file of files) {
      if (!/\.cad$/i.test(file.name)) {
        refused.push(file.name);
        continue;
      }
      const bytes = new Uint8Array(await file.arrayBuffer());
      let name = storeNameFor(file.name);
      const stored = storedNameLike(name);
      if (stored) {
        const answer = await askAboutClash(file.name, stored);
        if (answer === 'cancel') {
          kept.push(stored);
          continue;
        }
        name = answer === 'replace' ? stored : freeNameLike(stored);
      }
      const path = storePath(name);
      Module.FS.writeFile(path, bytes);
      // The drawing's own date, not the moment it was copied in.
      if (file.lastModified) Module.FS.utime(path, file.lastModified, file.lastModified);
      opened.push(name);
    }
    storeChanged();
    showStoredFiles();
    const parts = [];
    if (opened.length === 1) parts.push(`Stored ${opened[0]}: load it with File, Load.`);
    if (opened.length > 1) {
      parts.push(`Stored ${opened.length} drawings: ${listOfNames(opened)}. ` +
          'Load them with File, Load.');
    }
    if (kept.length) parts.push(`Kept ${listOfNames(kept)} as it was.`);
    if (refused.length) parts.push('Not a .CAD file: ' + listOfNames(refused) + '.');
    note(parts.join(' '));
  }

  function backToTheScreen() {
    screenBox.focus({preventScroll: true});
  }

  function download(name) {
    const bytes = Module.FS.readFile(storePath(name));
    const url = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    backToTheScreen();
  }

  function remove(name) {
    if (window.confirm('Remove ' + name + ' from this browser?')) {
      Module.FS.unlink(storePath(name));
      showStoredFiles();
    }
    backToTheScreen();
  }

  const RECOVERY_NAME = /^KORVEL-RECOVERY-\d+\.CAD$/i;
  const dateFormat = new Intl.DateTimeFormat(undefined, {dateStyle: 'medium', timeStyle: 'short'});

  function storedInfo(name) {
    const stat = Module.FS.stat(storePath(name));
    return {name, size: stat.size, time: new Date(stat.mtime).getTime(),
      recovery: RECOVERY_NAME.test(name)};
  }

  function describeStored(name) {
    const info = storedInfo(name);
    return `${dateFormat.format(info.time)}, ${info.size} bytes`;
  }

  // Recovery drawings first, newest first (the one just left on the screen
  // is the one wanted back); then the user's drawings by name.
  function storeListOrder(a, b) {
    if (a.recovery !== b.recovery) return a.recovery ? -1 : 1;
    if (a.recovery && a.time !== b.time) return b.time - a.time;
    const x = a.name.toUpperCase();
    const y = b.name.toUpperCase();
    return x < y ? -1 : x > y ? 1 : 0;
  }

  function showStoredFiles() {
    let infos = [];
    try {
      infos = storedNames().map(storedInfo).sort(storeListOrder);
    } catch (error) {
      infos = [];
    }
    fileList.replaceChildren();
    if (infos.length === 0) {
      const empty = document.createElement('li');
      empty.className = 'empty';
      empty.textContent = 'No drawings yet.';
      fileList.append(empty);
    }
    for (const info of infos) {
      const name = info.name;
      const item = document.createElement('li');
      item.dataset.name = name;
      const label = document.createElement('span');
      label.className = 'name';
      label.textContent = name;
      const when = document.createElement('time');
      when.className = 'date';
      when.dateTime = new Date(info.time).toISOString();
      when.textContent = (info.recovery ? 'kept on leaving, ' : '') + dateFormat.format(info.time);
      const size = document.createElement('span');
      size.className = 'size';
      size.textContent = info.size + ' bytes';
      const get = document.createElement('button');
      get.type = 'button';
      get.className = 'download';
      get.textContent = 'Download';
      get.setAttribute('aria-label', 'Download ' + name);
      get.addEventListener('click', () => download(name));
      const drop = document.createElement('button');
      drop.type = 'button';
      drop.className = 'remove';
      drop.textContent = 'Remove';
      drop.setAttribute('aria-label', 'Remove ' + name);
      drop.addEventListener('click', () => remove(name));
      item.append(label, when, size, get, drop);
      fileList.append(item);
    }
    document.getElementById('store-note').hidden = state.storeKept;
  }

  openInput.addEventListener('change', async () => {
    const files = Array.from(openInput.files);
    openInput.value = '';
    // Keys belong to the screen again, not to the file chooser's button.
    backToTheScreen();
    await openFiles(files);
    backToTheScreen();
  });
  openInput.addEventListener('cancel', backToTheScreen);

  // --- Leaving -------------------------------------------------------------------

  // When the program flushes a file (fsync), it waits until the store has
  // reached the browser's database. A request made while the program is
  // suspended must run to its end at once, so for its length a flush is done
  // in memory only; the page writes the database itself afterwards.
  function withoutWaitingForTheStore(run) {
    const storeType = Module.FS.lookupPath(STORE_DIR).node.mount.type;
    const syncfs = storeType.syncfs;
    storeType.syncfs = null;
    try {
      return run();
    } finally {
      storeType.syncfs = syncfs;
    }
  }

  // Leaving the page while objects exist saves them to a recovery drawing, as
  // closing the window does; when that cannot be done, the browser asks first.
  function leave(event) {
    if (!state.request || state.ended || state.leaveHandled) return;
    const answer = withoutWaitingForTheStore(() => ask(REQUEST_LEAVE, ''));
    if (!answer.ok) {
      if (event.type === 'beforeunload') {
        event.preventDefault();
        event.returnValue = '';
      }
      return;
    }
    state.leaveHandled = true;
    if (answer.text) {
      keepPendingRecovery(answer.text);
      syncStore();
    }
    journalLeft();
  }

  window.addEventListener('beforeunload', leave);
  window.addEventListener('pagehide', leave);
  window.addEventListener('pageshow', (event) => {
    if (!event.persisted) return;
    state.leaveHandled = false;
    keepJournal();
  });

  openInput.disabled = true;  // until the store is there
  restartButton.addEventListener('click', () => window.location.reload());
  window.addEventListener('resize', fitScreen);
  if (navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches) showKeyRow();
  fitScreen();
  watchDisplayScale();

  // --- For tests and the curious -----------------------------------------------------

  window.korvel = {
    // Resolves once the program waits for the user with all input taken and
    // the picture drawn (or has ended).
    settled() {
      return new Promise((resolve) => {
        state.settleWaiters.push(resolve);
        checkSettled();
      });
    },
    // The middle of a text on the screen, in screen pixels, or null.
    findText(text) {
      const answer = ask(REQUEST_FIND_TEXT, text);
      if (!answer.ok) return null;
      const [x, y] = answer.text.split(' ').map(Number);
      return {x, y};
    },
    // Once the program runs and answers.
    ready() {
      return state.request !== null;
    },
    // The screen's size in pixels, whether graphics show, and where the
    // program's pointer is.
    screen() {
      const [width, height, graphics, x, y] = ask(REQUEST_SCREEN, '').text.split(' ').map(Number);
      return {width, height, graphics: graphics === 1, pointer: {x, y}};
    },
    status() {
      return {...state.status};
    },
    storedFiles() {
      return storedNames();
    },
    // The names in the order the page lists them, with what it says of each.
    storeList() {
      return Array.from(fileList.querySelectorAll('li[data-name]'), (item) => ({
        name: item.dataset.name,
        date: item.querySelector('.date').dateTime,
        size: item.querySelector('.size').textContent,
      }));
    },
    // The program's screen at its own resolution, as RGBA bytes.
    screenImage() {
      const [address, width, height] = ask(REQUEST_SCREEN_IMAGE, '').text.split(' ').map(Number);
      const data = new Uint8ClampedArray(Module.HEAPU8.slice(address, address + width * height * 4));
      return {width, height, data};
    },
    // The picture's size in device pixels.
    view() {
      return {...state.view};
    },
    // Where the program's pointer is for the user's pointer now (mouse).
    mouseOffset() {
      return {x: state.mouse.offsetX, y: state.mouse.offsetY};
    },
    ended() {
      return state.ended ? {code: state.exitCode} : null;
    },
    // Resolves once everything the journal was given is in the database, and
    // what became of the journals of earlier pages is there too.
    journalStored() {
      return new Promise((resolve) => {
        state.journal.storedWaiters.push(resolve);
        storeJournal();
        journalMaybeStored();
      });
    },
  };

  window.Module = {
    korvelPage: page,
    preRun: [openStore],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => {
      state.ended = true;
      note('KORVEL stopped with an error: ' + what);
      restartButton.hidden = false;
      checkSettled();
    },
  };
})();
