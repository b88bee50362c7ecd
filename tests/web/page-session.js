// SPDX-License-Identifier: GPL-2.0-or-later
// What the page's end-to-end tests share: the page served from the built site
// folder on 127.0.0.1 in Debian's Chromium driven by playwright-core, a person
// at it who writes down what they do as a korvel-replay script, and the
// headless program (korvel-replay) doing the same for comparison.
//
//   KORVEL_WEB_SITE   the built page (default: build-web/site)
//   KORVEL_REPLAY     korvel-replay of the native build (default: build/korvel-replay)
//   KORVEL_CHROMIUM   the browser (default: /usr/bin/chromium)
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {spawnSync} = require('node:child_process');
const {chromium} = require('playwright-core');
const {serveFolder} = require('./static-server');

const SOURCE_DIR = path.resolve(__dirname, '..', '..');
const SITE_DIR = process.env.KORVEL_WEB_SITE || path.join(SOURCE_DIR, 'build-web', 'site');
const REPLAY = process.env.KORVEL_REPLAY || path.join(SOURCE_DIR, 'build', 'korvel-replay');
const CHROMIUM = process.env.KORVEL_CHROMIUM || '/usr/bin/chromium';
const FIXTURES = path.join(__dirname, 'fixtures');
const TEST_TIMEOUT_MS = 180000;

// A line from (100, 50) to (200, 150) drawn on a 640 x 480 screen and never
// transformed, as the drawing file holds it (112 bytes).
const LINE_CAD = Buffer.from([
  '7F02', 'DF01', '0100',                              // screen 639 x 479, 1 object
  '0100', '0000', '0200', '0000',                      // line, created, 2 points, 0 a side
  '64003200', 'C8009600',                              // bounds (100, 50) - (200, 150)
  '00001643', '0000C842', '00000000', '0000803F',      // centre (150, 100, 0, 1)
  '00000000', '00000000',                              // axis on the screen
  '00000000', '00000000', '00000000', '00000000',      // axis in the model, first end
  '00000000', '00000000', '00000000', '0000803F',      // and second end
  '0000',                                              // no undo record follows
  '0000C842', '00004842', '00000000', '0000803F',      // (100, 50, 0, 1)
  '00004843', '00001643', '00000000', '0000803F',      // (200, 150, 0, 1)
].join(''), 'hex');

// Keys by the names korvel-replay's scripts use, as Playwright presses them.
const PLAYWRIGHT_KEYS = {Enter: 'Enter', Esc: 'Escape', Backspace: 'Backspace', Tab: 'Tab'};

const env = {server: null, browser: null};

// Starts the server and the browser before a test file's tests, and stops
// them after.
function useBrowser(test) {
  test.before(async () => {
    for (const [what, file] of [['the built page', path.join(SITE_DIR, 'korvel.wasm')],
      ['korvel-replay', REPLAY], ['Chromium', CHROMIUM]]) {
      assert.ok(fs.existsSync(file), `${what} is missing: ${file}`);
    }
    env.server = await serveFolder(SITE_DIR);
    env.browser = await chromium.launch(
        {executablePath: CHROMIUM, args: ['--no-sandbox', '--disable-gpu', '--disable-quic']});
  });
  test.after(async () => {
    if (env.browser) await env.browser.close();
    if (env.server) await env.server.close();
  });
  return env;
}

// One person at the page, writing down as a korvel-replay script what they do.
class Session {
  constructor(page) {
    this.page = page;
    this.script = [];
  }

  // A first visit gets the sample drawings in its store; most tests start as a
  // visitor who has had them and removed them, with the store empty.
  static async open(context, {samples = false} = {}) {
    if (!samples) {
      await context.addInitScript(() => localStorage.setItem('korvel-samples-given', 'earlier'));
    }
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    const session = new Session(page);
    session.errors = errors;
    await session.load();
    return session;
  }

  async load() {
    await this.page.goto(env.server.url);
    await this.page.waitForFunction(() => window.korvel && window.korvel.ready());
    await this.settled();
    await this.page.focus('#screen');
  }

  settled() {
    return this.page.evaluate(() => window.korvel.settled());
  }

  screen() {
    return this.page.evaluate(() => window.korvel.screen());
  }

  async key(name) {
    await this.page.keyboard.press(PLAYWRIGHT_KEYS[name] || name);
    this.script.push(`key ${name}`);
    await this.settled();
  }

  async type(text) {
    await this.page.keyboard.type(text);
    this.script.push(`type ${text}`);
    await this.settled();
  }

  // The page point over the middle of screen pixel (x, y).
  async pagePoint(x, y) {
    const box = await this.page.locator('#picture').boundingBox();
    const screen = await this.screen();
    return {
      x: box.x + (x + 0.5) * box.width / screen.width,
      y: box.y + (y + 0.5) * box.height / screen.height,
    };
  }

  // The page point the user's pointer goes to for the program's arrow to be
  // on screen pixel (x, y): the program may have placed its pointer away from
  // the user's since, and the arrow is what a person aims with.
  // Mouse events carry whole CSS pixels, so the point is the first whole one
  // inside the screen pixel (its middle when the pixel is narrower).
  // When that point lies off the picture, a person takes the mouse off the
  // screen and back: there the arrow is under the mouse again.
  async aimAt(x, y) {
    // The screen is at the top of the page; a person scrolls back to it.
    await this.page.evaluate(() => window.scrollY !== 0 && window.scrollTo(0, 0));
    const box = await this.page.locator('#picture').boundingBox();
    const screen = await this.screen();
    let offset = await this.page.evaluate(() => window.korvel.mouseOffset());
    const off = (v, start, size) => v < start || v >= start + size;
    const wanted = {
      x: box.x + (x + 0.5) * box.width / screen.width - offset.x,
      y: box.y + (y + 0.5) * box.height / screen.height - offset.y,
    };
    if (off(wanted.x, box.x, box.width) || off(wanted.y, box.y, box.height)) {
      await this.page.mouse.move(Math.max(box.x - 4, 0), Math.max(box.y - 4, 0));
      offset = await this.page.evaluate(() => window.korvel.mouseOffset());
      assert.deepEqual(offset, {x: 0, y: 0}, 'leaving the screen ends the offset');
    }
    const inside = (index, start, size, count, shift) => {
      const from = start + index * size / count - shift;
      const to = start + (index + 1) * size / count - shift;
      const whole = Math.ceil(from + 1e-6);
      return whole < to ? whole : (from + to) / 2;
    };
    return {
      x: inside(x, box.x, box.width, screen.width, offset.x),
      y: inside(y, box.y, box.height, screen.height, offset.y),
    };
  }

  // A click at (x, y), or, without them, where the pointer is, without a move.
  async click(button, x, y) {
    if (x === undefined) {
      await this.page.mouse.down({button});
      await this.page.mouse.up({button});
      this.script.push(`click ${button}`);
    } else {
      const at = await this.aimAt(x, y);
      await this.page.mouse.click(at.x, at.y, {button});
      this.script.push(`click ${button} ${x} ${y}`);
    }
    await this.settled();
  }

  // The user moves the mouse so the arrow goes to (x, y).
  async move(x, y) {
    const at = await this.aimAt(x, y);
    await this.page.mouse.move(at.x, at.y);
    this.script.push(`move ${x} ${y}`);
    await this.settled();
  }

  async choose(text) {
    const at = await this.page.evaluate((t) => window.korvel.findText(t), text);
    assert.ok(at, `no text on the screen shows "${text}"`);
    const point = await this.aimAt(at.x, at.y);
    await this.page.mouse.click(point.x, point.y);
    this.script.push(`choose ${text}`);
    await this.settled();
  }

  // Runs lines of a korvel-replay script as a person at the page would.
  async run(script) {
    for (const raw of script.split('\n')) {
      const line = raw.trim();
      if (!line || line.startsWith('#')) continue;
      const word = line.split(' ')[0];
      const rest = line.slice(word.length + 1);
      const numbers = rest.split(' ').filter(Boolean);
      if (word === 'key') {
        await this.key(rest);
      } else if (word === 'type') {
        await this.type(rest);
      } else if (word === 'choose') {
        await this.choose(rest);
      } else if (word === 'move') {
        await this.move(Number(numbers[0]), Number(numbers[1]));
      } else if (word === 'click') {
        const button = numbers[0] === 'left' || numbers[0] === 'right' ? numbers.shift() : 'left';
        if (numbers.length === 2) {
          await this.click(button, Number(numbers[0]), Number(numbers[1]));
        } else {
          await this.click(button);
        }
      } else if (word === 'expect-status') {
        assert.equal(await this.status(), rest, `at "${line}"`);
        this.script.push(line);
      } else {
        throw new Error('not a script line: ' + line);
      }
    }
  }

  async startDrawing() {
    await this.key('Enter');  // the title page
    await this.key('v');      // VGA
    await this.key('Enter');
    await this.choose('Go For It Dude');
    assert.deepEqual((await this.screen()).graphics, true);
  }

  status() {
    return this.page.evaluate(() => window.korvel.status().text);
  }

  storedFiles() {
    return this.page.evaluate(() => window.korvel.storedFiles());
  }

  async download(name) {
    const [download] = await Promise.all([
      this.page.waitForEvent('download'),
      this.page.click(`#files li[data-name="${name}"] .download`),
    ]);
    assert.equal(download.suggestedFilename(), name);
    return fs.readFileSync(await download.path());
  }

  // Compares the program's screen on the page with a PNG, pixel by pixel.
  compareCanvas(png) {
    return this.page.evaluate(async (base64) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + base64;
      await image.decode();
      const scratch = document.createElement('canvas');
      scratch.width = image.width;
      scratch.height = image.height;
      const scratchContext = scratch.getContext('2d');
      scratchContext.drawImage(image, 0, 0);
      const want = scratchContext.getImageData(0, 0, image.width, image.height).data;
      const screen = window.korvel.screenImage();
      const got = screen.data;
      const result = {
        canvas: [screen.width, screen.height], png: [image.width, image.height],
        differing: 0, first: null,
      };
      if (screen.width !== image.width || screen.height !== image.height) return result;
      for (let i = 0; i < got.length; i += 4) {
        if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]) {
          if (result.differing++ === 0) {
            const pixel = i / 4;
            result.first = {
              x: pixel % screen.width, y: Math.floor(pixel / screen.width),
              canvas: Array.from(got.slice(i, i + 3)), png: Array.from(want.slice(i, i + 3)),
            };
          }
        }
      }
      return result;
    }, png.toString('base64'));
  }

  // Colours of screen pixels, as [r, g, b].
  canvasPixels(points) {
    return this.page.evaluate((list) => {
      const screen = window.korvel.screenImage();
      return list.map(([x, y]) => {
        const at = (y * screen.width + x) * 4;
        return Array.from(screen.data.slice(at, at + 3));
      });
    }, points);
  }
}

// Runs the session's actions in korvel-replay (in a folder holding the given
// files) and returns its screenshot at the end of them.
function headlessScreenshot(session, files = []) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'korvel-web-'));
  try {
    for (const file of files) fs.copyFileSync(file, path.join(folder, path.basename(file)));
    const script = [...session.script, 'screenshot headless.png', 'choose Exit', 'choose Exit NOW'];
    fs.writeFileSync(path.join(folder, 'session.replay'), script.join('\n') + '\n');
    const run = spawnSync(REPLAY, ['session.replay'], {cwd: folder, encoding: 'utf8'});
    assert.equal(run.status, 0, `korvel-replay failed: ${run.stderr}`);
    return fs.readFileSync(path.join(folder, 'headless.png'));
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
}

function assertSamePixels(comparison) {
  assert.deepEqual(comparison.canvas, comparison.png, 'canvas and screenshot sizes');
  assert.equal(comparison.differing, 0,
      `pixels differ, the first: ${JSON.stringify(comparison.first)}`);
}


module.exports = {
  env, useBrowser, Session, headlessScreenshot, assertSamePixels,
  FIXTURES, REPLAY, LINE_CAD, TEST_TIMEOUT_MS,
};
