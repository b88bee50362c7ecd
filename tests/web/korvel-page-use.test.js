// SPDX-License-Identifier: GPL-2.0-or-later
// The page used as a person uses it: the mouse after the program placed its
// pointer, windows and displays of every size, a phone's touch screen, the
// keyboard alone, and files whose names the store already holds.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {
  useBrowser, Session, headlessScreenshot, assertSamePixels, FIXTURES, LINE_CAD, TEST_TIMEOUT_MS,
} = require('./page-session');

const env = useBrowser(test);
const SHAPES = path.join(FIXTURES, 'SHAPES.CAD');  // 3 objects
const LINES = path.join(FIXTURES, 'LINES.CAD');    // 29 one-pixel lines, 14 rows apart

// A failing session leaves a picture of the page, to be looked at.
async function withSession(options, run) {
  const context = await env.browser.newContext(options);
  let session = null;
  try {
    session = await Session.open(context);
    await run(session, context);
    assert.deepEqual(session.errors, []);
  } catch (error) {
    if (session) {
      const file = path.join(os.tmpdir(), `korvel-page-failure-${Date.now()}.png`);
      await session.page.screenshot({path: file}).catch(() => {});
      error.message += `\n(the page then: ${file})`;
    }
    throw error;
  } finally {
    await context.close();
  }
}

function activeId(page) {
  return page.evaluate(() => document.activeElement && document.activeElement.id);
}

// Every command that puts the pointer somewhere, each followed by a click
// without moving the mouse: that click must count where the program put the
// pointer, as a click on a PC does and as korvel-replay takes it.
const PLACED_POINTER_SCRIPT = `
choose Create
# A rectangle accepted where its final location was put: 8 by 8 around the click.
choose Rectangle
click 400 140
click
click
click right
choose Line
click 100 100
click 151 131
click 300 100
click 400 100
click 200 300
click 240 320
click right
choose Done
choose Objects
# Picked 30 pixels left of its centre, moved by a click without a move: it stays.
choose Move
click 320 100
expect-status LEFT-New object center, RIGHT-Cancel
click
click right
# The size box accepted as it was: a factor of 1.
choose Scale
choose Differential
click 350 100
click
click right
# The centre of rotation where the program put it: the object's own.
choose Rotate
click 220 310
choose Z Axis
click
type 90
key Enter
expect-status Computing rotation
choose Done
`;

test('a click without a move lands where the program put the pointer, as in korvel-replay',
    {timeout: TEST_TIMEOUT_MS}, async () => {
      for (const viewport of [{width: 1280, height: 800}, {width: 800, height: 600}]) {
        await withSession({viewport}, async (session) => {
          await session.startDrawing();
          await session.run(PLACED_POINTER_SCRIPT);
          assertSamePixels(await session.compareCanvas(headlessScreenshot(session)));
        });
      }
    });

// --- The picture at any size ---------------------------------------------------

// The picture as the display shows it, in device pixels: for each device row,
// how bright a band of columns across the middle of the test pattern is
// (0 black .. 1 the lines' own colour), and where the pattern's lines are on
// the program's screen.
async function pictureProfile(session) {
  return session.page.evaluate(() => {
    const screen = window.korvel.screenImage();
    const lines = [];
    let ink = 0;
    // The work area only: the menu bar and the status line are not the pattern.
    for (let y = 25; y < screen.height * 0.93; ++y) {
      const red = screen.data[(y * screen.width + 300) * 4];
      if (red > 0) {
        lines.push(y);
        ink = red;
      }
    }
    const canvas = document.getElementById('picture');
    const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const from = Math.round(canvas.width * 250 / screen.width);
    const to = Math.round(canvas.width * 350 / screen.width);
    const rows = [];
    for (let y = 0; y < canvas.height; ++y) {
      let sum = 0;
      for (let x = from; x < to; ++x) sum += image.data[(y * canvas.width + x) * 4];
      rows.push(sum / (to - from) / ink);
    }
    const box = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio;
    return {
      lines, rows, screenHeight: screen.height, width: canvas.width, height: canvas.height,
      view: window.korvel.view(), css: [box.width, box.height],
      // Where the canvas lies on the display, in device pixels.
      device: [box.left * ratio, box.top * ratio, box.width * ratio, box.height * ratio],
    };
  });
}

const DISPLAYS = [
  {viewport: {width: 1280, height: 800}, deviceScaleFactor: 1, leastCssHeight: 720},
  {viewport: {width: 1280, height: 800}, deviceScaleFactor: 1.25, leastCssHeight: 720},
  {viewport: {width: 1280, height: 800}, deviceScaleFactor: 2, leastCssHeight: 720},
  {viewport: {width: 800, height: 600}, deviceScaleFactor: 1, leastCssHeight: 540},
  {viewport: {width: 1000, height: 500}, deviceScaleFactor: 1, leastCssHeight: 440},
  {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, leastCssHeight: 270},
  {viewport: {width: 390, height: 844}, deviceScaleFactor: 1, leastCssHeight: 270},
];

test('every screen row keeps the same weight at any size and display scaling; no line vanishes',
    {timeout: TEST_TIMEOUT_MS}, async () => {
      for (const display of DISPLAYS) {
        const {leastCssHeight, ...options} = display;
        const label = `${options.viewport.width}x${options.viewport.height} at ${options.deviceScaleFactor}`;
        await withSession(options, async (session) => {
          await session.page.setInputFiles('#open', LINES);
          await session.page.waitForSelector('#files li[data-name="LINES.CAD"]');
          await session.startDrawing();
          await session.run('choose File\nchoose Load\nchoose LINES.CAD\nchoose Done');
          const p = await pictureProfile(session);
          assert.equal(p.lines.length, 29, `${label}: the pattern's lines on the screen`);
          // The canvas has the display's own pixels, 4:3, as large as fits.
          assert.deepEqual([p.width, p.height], [p.view.width, p.view.height], label);
          // Shown without the browser scaling it: one canvas pixel a device
          // pixel, starting on a whole device pixel.
          for (const [i, v] of p.device.entries()) {
            assert.ok(Math.abs(v - Math.round(v)) < 0.02, `${label}: the canvas at ${p.device}`);
            if (i >= 2) assert.equal(Math.round(v), i === 2 ? p.width : p.height, label);
          }
          assert.equal(p.view.width * 3, p.view.height * 4, label);
          assert.ok(p.css[1] >= leastCssHeight, `${label}: ${p.css[1]} CSS pixels high`);
          assert.ok(p.css[0] <= options.viewport.width, `${label}: wider than the window`);
          const scale = p.height / p.screenHeight;  // device rows a screen row
          const weights = p.lines.map((y) => {
            let sum = 0;
            const from = Math.max(0, Math.floor((y - 6) * scale));
            const to = Math.min(p.height, Math.ceil((y + 7) * scale));
            for (let r = from; r < to; ++r) sum += p.rows[r];
            return sum;
          });
          for (const [i, weight] of weights.entries()) {
            assert.ok(Math.abs(weight - scale) <= Math.max(0.25 * scale, 0.2),
                `${label}: the line on screen row ${p.lines[i]} weighs ${weight.toFixed(2)} ` +
                `device rows, not ${scale.toFixed(2)} (all: ${weights.map((w) => w.toFixed(2))})`);
          }
        });
      }
    });

// --- A phone ---------------------------------------------------------------------

const PHONE = {
  viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
};

class Finger {
  constructor(session, cdp) {
    this.session = session;
    this.cdp = cdp;
  }

  async at(x, y) {
    const box = await this.session.page.locator('#picture').boundingBox();
    const screen = await this.session.screen();
    const w = screen.width || 640;
    const h = screen.width ? screen.height : 400;
    return {x: box.x + (x + 0.5) * box.width / w, y: box.y + (y + 0.5) * box.height / h};
  }

  async tap(x, y) {
    const point = await this.at(x, y);
    await this.session.page.touchscreen.tap(point.x, point.y);
    this.session.script.push(`click left ${x} ${y}`);
    await this.session.settled();
  }

  async tapText(text) {
    const at = await this.session.page.evaluate((t) => window.korvel.findText(t), text);
    assert.ok(at, `no text on the screen shows "${text}"`);
    const point = await this.at(at.x, at.y);
    await this.session.page.touchscreen.tap(point.x, point.y);
    this.session.script.push(`choose ${text}`);
    await this.session.settled();
  }

  // A finger held still until the page takes it for the right button.
  async hold(x, y) {
    const point = await this.at(x, y);
    await this.cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [point]});
    await this.session.page.waitForFunction(
        () => document.getElementById('screen').classList.contains('long-press'));
    await this.cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    this.session.script.push(`click right ${x} ${y}`);
    await this.session.settled();
  }

  async twoFingerTap(x, y) {
    const point = await this.at(x, y);
    await this.cdp.send('Input.dispatchTouchEvent', {
      type: 'touchStart', touchPoints: [point, {x: point.x + 40, y: point.y + 10}],
    });
    await this.cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    this.session.script.push(`click right ${x} ${y}`);
    await this.session.settled();
  }

  async keyRow(label) {
    await this.session.page.locator('#keys button', {hasText: label}).first().tap();
    await this.session.settled();
  }

  // Types on the device's keyboard, brought up through the key row.
  async type(text) {
    await this.session.page.locator('#type-button').tap();
    assert.equal(await activeId(this.session.page), 'type-box');
    await this.session.page.keyboard.type(text);
    this.session.script.push(`type ${text}`);
    await this.session.settled();
  }
}

test('on a phone, taps, a held finger, a two-finger tap and the key row go from the title page to a saved drawing',
    {timeout: TEST_TIMEOUT_MS}, async () => {
      await withSession(PHONE, async (session, context) => {
        const page = session.page;
        const finger = new Finger(session, await context.newCDPSession(page));
        assert.equal(await page.isVisible('#keys'), true, 'the key row shows on a touch screen');
        for (const size of await page.$$eval('#keys button', (buttons) =>
          buttons.map((b) => [b.getBoundingClientRect().width, b.getBoundingClientRect().height]))) {
          assert.ok(size[0] >= 44 && size[1] >= 44, `a key of ${size} CSS pixels`);
        }
        // A finger sliding over the screen neither scrolls nor zooms the page.
        const middle = await finger.at(320, 200);
        await finger.cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [middle]});
        for (let step = 1; step <= 5; ++step) {
          await finger.cdp.send('Input.dispatchTouchEvent',
              {type: 'touchMove', touchPoints: [{x: middle.x, y: middle.y - 40 * step}]});
        }
        await finger.cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
        assert.deepEqual(await page.evaluate(() => [window.scrollY, window.visualViewport.scale]),
            [0, 1]);

        await finger.tap(320, 200);  // the title page: Enter
        session.script.splice(-1, 1, 'key Enter');
        await finger.type('v');
        await finger.keyRow('Enter');
        session.script.push('key Enter');
        assert.equal((await session.screen()).graphics, true, 'graphics started');
        await finger.tapText('Go For It Dude');
        await finger.tapText('Create');
        await finger.tapText('Line');
        await finger.tap(100, 100);
        await finger.tap(300, 200);
        await finger.hold(300, 200);  // the right button: Line is done
        await finger.tapText('Line');
        await finger.tap(100, 300);
        await finger.tap(400, 350);
        await finger.twoFingerTap(400, 350);
        await finger.tapText('Done');
        await finger.tapText('File');
        await finger.tapText('Save');
        await finger.type('phone');
        await finger.keyRow('Enter');
        session.script.push('key Enter');
        assert.equal(await session.status(), 'Writing CAD file PHONE.CAD');
        await finger.tapText('Done');
        assert.deepEqual(await session.storedFiles(), ['PHONE.CAD']);
        assertSamePixels(await session.compareCanvas(headlessScreenshot(session)));

        // Held sideways, the whole picture fits beside the key row.
        await page.setViewportSize({width: 844, height: 390});
        await page.waitForFunction(() => {
          const r = document.getElementById('screen').getBoundingClientRect();
          return r.height > 300;
        });
        const layout = await page.evaluate(() => {
          const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
          return {screen: box('screen'), keys: box('keys'), height: innerHeight, width: innerWidth};
        });
        assert.ok(layout.screen.top >= 0 && layout.screen.bottom <= layout.height, 'the picture fits');
        assert.ok(layout.screen.right <= layout.keys.left, 'the key row is beside it');
        assert.ok(layout.keys.right <= layout.width);
      });
    });

// --- The keyboard ------------------------------------------------------------------

test('keys reach the screen after the page\'s controls; Tab, Shift+Tab and function keys leave it',
    {timeout: TEST_TIMEOUT_MS}, async () => {
      await withSession({acceptDownloads: true}, async (session) => {
        const page = session.page;
        let chooserOpened = false;
        page.on('filechooser', () => {
          chooserOpened = true;
        });
        // The file chooser used from the keyboard: focus comes back to the
        // screen, and Enter goes to the program, not to the chooser again.
        await page.focus('#open');
        await page.setInputFiles('#open', SHAPES);
        await page.waitForSelector('#files li[data-name="SHAPES.CAD"]');
        assert.equal(await activeId(page), 'screen');
        assert.match(await page.textContent('#hint'), /click it first if\s+keys do nothing/);
        await session.startDrawing();
        assert.equal(chooserOpened, false);

        // A focus outline shows where keys go.
        assert.notEqual(await page.$eval('#screen', (e) => getComputedStyle(e).outlineStyle), 'none');

        // At a menu Tab and Shift+Tab move on; nothing traps the keyboard.
        await page.keyboard.press('Tab');
        assert.notEqual(await activeId(page), 'screen');
        await page.focus('#screen');
        await page.keyboard.press('Shift+Tab');
        assert.notEqual(await activeId(page), 'screen');

        // While the program reads a typed answer, Tab is the program's; Shift+Tab still leaves.
        await page.focus('#screen');
        await session.run('choose Create\nchoose Line\nclick 100 50\nclick 200 150\nclick right\n' +
            'choose Done\nchoose File\nchoose Save\nchoose [enter new name]');
        await page.keyboard.press('Tab');
        assert.equal(await activeId(page), 'screen');
        await page.keyboard.press('Shift+Tab');
        assert.notEqual(await activeId(page), 'screen');
        await page.focus('#screen');
        await session.run('type keys\nkey Enter\nexpect-status Writing CAD file KEYS.CAD\nchoose Done');

        // The function keys are the browser's: the page leaves them alone.
        await page.evaluate(() => {
          window.keysLeft = [];
          window.addEventListener('keydown', (e) => window.keysLeft.push([e.key, e.defaultPrevented]));
        });
        for (let n = 1; n <= 12; ++n) {
          if (n === 5 || n === 11 || n === 12) continue;  // reload, full screen, developer tools
          await page.keyboard.press(`F${n}`);
        }
        await page.keyboard.press('a');
        assert.deepEqual(await page.evaluate(() => window.keysLeft), [
          ...[1, 2, 3, 4, 6, 7, 8, 9, 10].map((n) => [`F${n}`, false]), ['a', true],
        ]);

        // Download and Remove, used from the keyboard, give the keys back.
        await page.focus('#files li[data-name="KEYS.CAD"] .download');
        const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
        assert.equal(download.suggestedFilename(), 'KEYS.CAD');
        assert.equal(await activeId(page), 'screen');
        page.once('dialog', (dialog) => dialog.accept());
        await page.focus('#files li[data-name="KEYS.CAD"] .remove');
        await page.keyboard.press('Enter');
        assert.equal(await activeId(page), 'screen');
        assert.deepEqual(await session.storedFiles(), ['SHAPES.CAD']);
      });
    });

// --- Files ---------------------------------------------------------------------------

function cadFile(name, buffer) {
  return {name, mimeType: 'application/octet-stream', buffer};
}

async function openAndAnswer(session, file, answer) {
  await session.page.setInputFiles('#open', file);
  await session.page.waitForSelector('#clash[open]');
  await session.page.click(`#clash-${answer}`);
  await session.page.waitForFunction(() => !document.getElementById('clash').open);
  await session.page.waitForFunction(() => document.getElementById('note').textContent !== '');
}

test('a file named like a stored one asks first; the list shows dates and sizes; messages count',
    {timeout: TEST_TIMEOUT_MS}, async () => {
      const shapes = fs.readFileSync(SHAPES);
      await withSession({acceptDownloads: true}, async (session) => {
        const page = session.page;
        const clearNote = () => page.evaluate(() => {
          document.getElementById('note').textContent = '';
        });
        await page.setInputFiles('#open', cadFile('TEST.CAD', shapes));
        await page.waitForSelector('#files li[data-name="TEST.CAD"]');

        await clearNote();
        await openAndAnswer(session, cadFile('test.cad', LINE_CAD), 'cancel');
        assert.deepEqual(await session.download('TEST.CAD'), shapes);
        assert.match(await page.textContent('#note'), /Kept TEST\.CAD as it was/);

        await clearNote();
        await openAndAnswer(session, cadFile('test.cad', LINE_CAD), 'keep');
        assert.deepEqual(await session.storedFiles(), ['TEST-2.CAD', 'TEST.CAD']);
        assert.deepEqual(await session.download('TEST-2.CAD'), LINE_CAD);
        assert.deepEqual(await session.download('TEST.CAD'), shapes);

        await clearNote();
        await openAndAnswer(session, cadFile('test.cad', LINE_CAD), 'replace');
        assert.deepEqual(await session.download('TEST.CAD'), LINE_CAD);
        assert.deepEqual(await session.storedFiles(), ['TEST-2.CAD', 'TEST.CAD']);

        await clearNote();
        await page.setInputFiles('#open',
            ['A.CAD', 'B.CAD', 'C.CAD'].map((name) => cadFile(name, LINE_CAD)));
        await page.waitForSelector('#files li[data-name="C.CAD"]');
        assert.equal(await page.textContent('#note'),
            'Stored 3 drawings: A.CAD, B.CAD and C.CAD. Load them with File, Load.');

        // Two visits that end with a drawing on the screen: two recovery
        // drawings, the newer listed first, each with its date and size.
        for (let visit = 0; visit < 2; ++visit) {
          await session.startDrawing();
          await session.run('choose Create\nchoose Line\nclick 100 50\nclick 200 150\nclick right');
          await session.load();
        }
        const list = await page.evaluate(() => window.korvel.storeList());
        assert.deepEqual(list.map((item) => item.name), [
          'KORVEL-RECOVERY-2.CAD', 'KORVEL-RECOVERY-1.CAD',
          'A.CAD', 'B.CAD', 'C.CAD', 'TEST-2.CAD', 'TEST.CAD',
        ]);
        assert.ok(Date.parse(list[0].date) >= Date.parse(list[1].date));
        for (const item of list) {
          assert.ok(Number.isFinite(Date.parse(item.date)), `${item.name} has a date`);
          assert.match(item.size, /^\d+ bytes$/);
        }
      });
    });
