// SPDX-License-Identifier: GPL-2.0-or-later
// KORVEL's web page end to end, in Debian's Chromium driven by playwright-core:
// the page used with the keyboard and the mouse as a person would, and
// compared with what the headless program (korvel-replay) shows after the
// same actions. Environment (page-session.js):
//
//   KORVEL_WEB_SITE   the built page (default: build-web/site)
//   KORVEL_REPLAY     korvel-replay of the native build (default: build/korvel-replay)
//   KORVEL_CHROMIUM   the browser (default: /usr/bin/chromium)
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const {spawnSync} = require('node:child_process');
const {
  useBrowser, Session, headlessScreenshot, assertSamePixels, FIXTURES, REPLAY, LINE_CAD,
  TEST_TIMEOUT_MS,
} = require('./page-session');

const env = useBrowser(test);
const browser = () => env.browser;

test('a line drawn with the mouse is saved, downloaded byte for byte, and kept when the page is left',
    {timeout: TEST_TIMEOUT_MS}, async () => {
      const context = await browser().newContext({acceptDownloads: true});
      try {
        const session = await Session.open(context);
        await session.startDrawing();
        await session.choose('Create');
        await session.choose('Line');
        await session.click('left', 100, 50);
        await session.click('left', 200, 150);
        await session.click('right');
        await session.choose('Done');
        await session.choose('File');
        await session.choose('Save');
        await session.type('linx');
        await session.key('Backspace');  // the program's, not the browser's "back"
        await session.type('e');
        await session.key('Enter');
        assert.equal(await session.status(), 'Writing CAD file LINE.CAD');
        await session.choose('Done');

        assertSamePixels(await session.compareCanvas(headlessScreenshot(session)));
        assert.deepEqual(await session.storedFiles(), ['LINE.CAD']);
        assert.deepEqual(await session.download('LINE.CAD'), LINE_CAD);

        // Leaving (here: reloading) with the line still on the screen keeps it
        // as a recovery drawing; the saved drawing stays in the store too.
        await session.load();
        assert.deepEqual(await session.storedFiles(), ['KORVEL-RECOVERY-1.CAD', 'LINE.CAD']);
        assert.deepEqual(await session.download('KORVEL-RECOVERY-1.CAD'), LINE_CAD);
        assert.deepEqual(await session.download('LINE.CAD'), LINE_CAD);
        assert.deepEqual(session.errors, []);
      } finally {
        await context.close();
      }
    });

test('a drawing on the screen outlives the page\'s process: the next visit keeps it as a recovery drawing',
    {timeout: TEST_TIMEOUT_MS}, async () => {
      const context = await browser().newContext({acceptDownloads: true});
      try {
        const session = await Session.open(context);
        await session.startDrawing();
        await session.choose('Create');
        await session.choose('Line');
        await session.click('left', 100, 50);
        await session.click('left', 200, 150);
        await session.click('right');
        await session.page.evaluate(() => window.korvel.journalStored());
        // The renderer's process dies outright: no leave handler runs.
        const cdp = await context.newCDPSession(session.page);
        const crashed = session.page.waitForEvent('crash');
        cdp.send('Page.crash').catch(() => {});
        await crashed;
        await session.page.close();

        const next = await Session.open(context);
        assert.deepEqual(await next.storedFiles(), ['KORVEL-RECOVERY-1.CAD']);
        assert.deepEqual(await next.download('KORVEL-RECOVERY-1.CAD'), LINE_CAD);
        assert.equal(await next.page.textContent('#note'),
            'The last session ended without saving; its drawing is in KORVEL-RECOVERY-1.CAD');

        // Played once: leaving the title page and coming back finds nothing more.
        await next.load();
        assert.deepEqual(await next.storedFiles(), ['KORVEL-RECOVERY-1.CAD']);
        assert.equal(await next.page.textContent('#note'), '');
        assert.deepEqual(next.errors, []);
      } finally {
        await context.close();
      }
    });

// Journals of dead pages that are not played: kept as files, named in the note line.
const VERSION = spawnSync(REPLAY, ['--version'], {encoding: 'utf8'}).stdout.trim().split(' ').pop();
for (const {what, journal, playing, reason} of [
  {
    what: 'written by another version',
    journal: 'KORVEL journal 1\nprogram 0.1\nvideo vga\n@5 key Enter\n',
    playing: false,
    reason: 'it was written by KORVEL 0.1',
  },
  {
    // One the page was playing when it died: playing it again would kill the
    // next visit too, so it is kept though it could be played.
    what: 'whose playing the page did not outlive',
    journal: `KORVEL journal 1\nprogram ${VERSION}\nvideo vga\nmouse yes\ndrawings /drawings\n`,
    playing: true,
    reason: 'the page stopped while playing it',
  },
]) {
  test(`a journal ${what} is kept in the store and named, never dropped`,
      {timeout: TEST_TIMEOUT_MS}, async () => {
        const context = await browser().newContext({acceptDownloads: true});
        try {
          const session = await Session.open(context);
          await session.page.evaluate(({text, playing}) => new Promise((resolve, reject) => {
            if (playing) localStorage.setItem('korvel-journal-playing', 'old');
            const opening = indexedDB.open('korvel-journal', 1);
            opening.onsuccess = () => {
              const transaction = opening.result.transaction('chunks', 'readwrite');
              transaction.objectStore('chunks').add({session: 'old', text});
              transaction.oncomplete = resolve;
              transaction.onerror = () => reject(transaction.error);
            };
            opening.onerror = () => reject(opening.error);
          }), {text: journal, playing});
          await session.load();
          assert.deepEqual(await session.storedFiles(), ['kept-session-old.journal']);
          assert.equal(await session.page.textContent('#note'),
              `The last session ended without saving, and its journal could not be replayed (${reason}); ` +
              'it is kept as kept-session-old.journal');
          assert.equal((await session.download('kept-session-old.journal')).toString(), journal);
          // Its chunks go once the file is in the database, not before.
          await session.page.evaluate(() => window.korvel.journalStored());
          await session.load();
          assert.equal(await session.page.textContent('#note'), '', 'kept, it is not played again');
          assert.deepEqual(await session.storedFiles(), ['kept-session-old.journal']);
          assert.deepEqual(session.errors, []);
        } finally {
          await context.close();
        }
      });
}

test('a drawing opened from the computer is loaded through the File menu and shown',
    {timeout: TEST_TIMEOUT_MS}, async () => {
      const context = await browser().newContext();
      try {
        const session = await Session.open(context);
        const shapes = path.join(FIXTURES, 'SHAPES.CAD');
        await session.page.setInputFiles('#open', shapes);
        await session.page.waitForSelector('#files li[data-name="SHAPES.CAD"]');
        assert.deepEqual(await session.storedFiles(), ['SHAPES.CAD']);

        await session.startDrawing();
        // Points on the triangle's top edge, the line and the octagon's right-hand corner.
        const onObjects = [[190, 120], [420, 200], [260, 330]];
        const black = [0, 0, 0];
        for (const colour of await session.canvasPixels(onObjects)) assert.deepEqual(colour, black);

        await session.choose('File');
        await session.choose('Load');
        await session.choose('SHAPES.CAD');
        assert.equal(await session.status(), 'Reading CAD file SHAPES.CAD');
        await session.choose('Done');

        for (const colour of await session.canvasPixels(onObjects)) {
          assert.notDeepEqual(colour, black, 'an object of the drawing is on the canvas');
        }
        assertSamePixels(await session.compareCanvas(headlessScreenshot(session, [shapes])));

        await session.choose('Exit');
        await session.choose('Exit NOW');
        assert.deepEqual(await session.page.evaluate(() => window.korvel.ended()), {code: 0});
        assert.equal(await session.page.isVisible('#restart'), true);
        assert.deepEqual(session.errors, []);
      } finally {
        await context.close();
      }
    });

test('a second page starts only once the first is closed, so the two never undo each other\'s saves',
    {timeout: TEST_TIMEOUT_MS}, async () => {
      const context = await browser().newContext();
      try {
        const first = await Session.open(context);
        const second = await context.newPage();
        await second.goto(env.server.url);
        await second.waitForFunction(
            () => /already open in another tab/.test(document.getElementById('note').textContent));
        assert.equal(await second.evaluate(() => window.korvel.ready()), false);
        assert.equal(await second.isDisabled('#open'), true);

        await first.page.close();
        await second.waitForFunction(() => window.korvel.ready());
        assert.equal(await second.isDisabled('#open'), false);
      } finally {
        await context.close();
      }
    });

test('a first visit finds the sample drawings in the store; removed, they stay removed',
    {timeout: TEST_TIMEOUT_MS}, async () => {
      const context = await browser().newContext();
      try {
        const session = await Session.open(context, {samples: true});
        assert.deepEqual(await session.storedFiles(), ['BRACKET.CAD', 'GOBLET.CAD', 'ZORBAX.CAD']);
        session.page.once('dialog', (dialog) => dialog.accept());
        await session.page.click('#files li[data-name="GOBLET.CAD"] .remove');
        await session.page.waitForFunction(
            () => !document.querySelector('#files li[data-name="GOBLET.CAD"]'));
        await session.load();  // the next visit
        assert.deepEqual(await session.storedFiles(), ['BRACKET.CAD', 'ZORBAX.CAD']);
        // ZORBAX.CAD loads, as the title page says it should.
        await session.startDrawing();
        await session.choose('File');
        await session.choose('Load');
        await session.choose('ZORBAX.CAD');
        assert.equal(await session.status(), 'Reading CAD file ZORBAX.CAD');
      } finally {
        await context.close();
      }
    });
