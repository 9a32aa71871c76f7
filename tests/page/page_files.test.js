// The page as files: its security policy, what it references, and what the
// build lays beside the program.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const vm = require('vm');
const { PAGE_DIR, GENERATED_SCRIPTS, ownScripts } = require('./page_harness.js');

const html = fs.readFileSync(path.join(PAGE_DIR, 'BMap.html'), 'utf8');

function policy() {
  const meta = html.match(/<meta\s+http-equiv="Content-Security-Policy"\s+content="([^"]*)"/i);
  assert.ok(meta, 'the page carries a Content-Security-Policy');
  const directives = {};
  for (const part of meta[1].split(';')) {
    const [name, ...sources] = part.trim().split(/\s+/);
    if (name) directives[name] = sources;
  }
  return directives;
}

test('the Content-Security-Policy is strict and admits images from the program alone', () => {
  const csp = policy();
  assert.deepStrictEqual(csp['default-src'], ["'none'"]);
  // Own files only: no inline script, no eval() or Function(). The program's
  // calls are evaluated by the web engine for the program, which the policy
  // does not govern (the web view tests in tests/app show both in WebKit).
  assert.deepStrictEqual(csp['script-src'], ["'self'"]);
  assert.deepStrictEqual(csp['style-src'], ["'self'"], 'Leaflet styles through the DOM, which a policy does not block');
  assert.deepStrictEqual(csp['connect-src'], ["'none'"]);
  // Every tile is answered by the program at ostrel://tiles/...: no tile
  // server, and no other host at all, appears in the policy.
  assert.deepStrictEqual(csp['img-src'], ['ostrel:']);
  for (const [name, sources] of Object.entries(csp)) {
    for (const source of sources) assert.doesNotMatch(source, /^(https?:|\*|\/\/)/, `${name} ${source}`);
  }
});

test('the page runs no inline code', () => {
  for (const [, attributes, body] of html.matchAll(/<script\b([^>]*)>([\s\S]*?)<\/script>/g)) {
    assert.match(attributes, /\bsrc="[^"]+"/, 'every script is a file');
    assert.strictEqual(body.trim(), '', 'no inline script');
  }
  assert.doesNotMatch(html, /\son[a-z]+\s*=/i, 'no inline event handlers');
  assert.doesNotMatch(html, /javascript:/i);
  assert.doesNotMatch(html, /type="module"/, 'classic scripts, which the node tests load too');
});

test('the page scripts hold no way to turn text into code or markup', () => {
  const sinks = [/\beval\s*\(/, /\bFunction\s*\(/, /\.innerHTML\b/, /\.outerHTML\b/, /insertAdjacentHTML/,
                 /document\.write/, /set(?:Timeout|Interval)\s*\(\s*['"`]/, /\bfetch\s*\(/, /XMLHttpRequest/];
  for (const script of ownScripts()) {
    const source = fs.readFileSync(path.join(PAGE_DIR, script), 'utf8');
    for (const sink of sinks) assert.doesNotMatch(source, sink, `${script}`);
  }
});

// Needs the build: ctest gives the folder the program loads the page from.
const built = process.env.OSTREL_PAGE_BUILT;
test('the build lays the page and Leaflet beside the program', { skip: !built && 'OSTREL_PAGE_BUILT not set' }, () => {
  const referenced = [...html.matchAll(/\s(?:src|href)="([^"]+)"/g)].map((m) => m[1])
    .filter((ref) => !/^[a-z]+:/i.test(ref) && !GENERATED_SCRIPTS.includes(ref));
  assert.ok(referenced.includes('leaflet.js') && referenced.includes('leaflet.css'));
  for (const ref of referenced) {
    assert.ok(fs.existsSync(path.join(built, ref)), `${ref} is beside BMap.html in ${built}`);
  }
  assert.ok(fs.existsSync(path.join(built, 'images', 'layers.png')), "Leaflet's images/");
  for (const own of ['BMap.html', ...ownScripts()]) {
    assert.ok(fs.readFileSync(path.join(built, own)).equals(fs.readFileSync(path.join(PAGE_DIR, own))),
              `${own} in the build is the current one`);
  }
  for (const source of fs.readdirSync(path.join(PAGE_DIR, 'maps'))) {
    assert.ok(fs.readFileSync(path.join(built, 'maps', source)).equals(fs.readFileSync(path.join(PAGE_DIR, 'maps', source))),
              `the map source ${source} is laid out in maps/`);
  }
});
