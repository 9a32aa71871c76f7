// The page as files: its security policy, what it references, and what the
// build lays beside the program.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const vm = require('vm');
const { PAGE_DIR, pageScripts } = require('./page_harness.js');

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

function configuredTileUrl() {
  const context = vm.createContext({});
  vm.runInContext(fs.readFileSync(path.join(PAGE_DIR, 'map-config.js'), 'utf8'), context);
  return context.OstrelMapConfig.tileUrl;
}

test('the Content-Security-Policy is strict and still admits the tiles', () => {
  const csp = policy();
  assert.deepStrictEqual(csp['default-src'], ["'none'"]);
  // Own files only: no inline script, no eval() or Function(). The program's
  // calls are evaluated by the web engine for the program, which the policy
  // does not govern (the web view tests in tests/app show both in WebKit).
  assert.deepStrictEqual(csp['script-src'], ["'self'"]);
  assert.deepStrictEqual(csp['style-src'], ["'self'"], 'Leaflet styles through the DOM, which a policy does not block');
  assert.deepStrictEqual(csp['connect-src'], ["'none'"]);
  assert.ok(csp['img-src'].includes('data:'), 'Leaflet draws some images from data: URLs');

  const tileUrl = new URL(configuredTileUrl().replace(/\{[a-z]+\}/g, '0'));
  assert.strictEqual(tileUrl.protocol, 'https:', 'a scheme-less or plain http tile URL fails from file://');
  assert.ok(csp['img-src'].includes(tileUrl.origin), `img-src admits the configured tile host ${tileUrl.origin}`);
});

test('the page runs no inline code', () => {
  for (const [, attributes, body] of html.matchAll(/<script\b([^>]*)>([\s\S]*?)<\/script>/g)) {
    assert.match(attributes, /\bsrc="[^"]+"/, 'every script is a file');
    assert.strictEqual(body.trim(), '', 'no inline script');
  }
  assert.doesNotMatch(html, /\son[a-z]+\s*=/i, 'no inline event handlers');
  assert.doesNotMatch(html, /javascript:/i);
  assert.doesNotMatch(html, /type="module"/, 'module scripts do not load from file://');
});

test('the page scripts hold no way to turn text into code or markup', () => {
  const sinks = [/\beval\s*\(/, /\bFunction\s*\(/, /\.innerHTML\b/, /\.outerHTML\b/, /insertAdjacentHTML/,
                 /document\.write/, /set(?:Timeout|Interval)\s*\(\s*['"`]/, /\bfetch\s*\(/, /XMLHttpRequest/];
  for (const script of pageScripts().filter((s) => s !== 'leaflet.js')) {
    const source = fs.readFileSync(path.join(PAGE_DIR, script), 'utf8');
    for (const sink of sinks) assert.doesNotMatch(source, sink, `${script}`);
  }
});

// Needs the build: ctest gives the folder the program loads the page from.
const built = process.env.OSTREL_PAGE_BUILT;
test('the build lays the page and Leaflet beside the program', { skip: !built && 'OSTREL_PAGE_BUILT not set' }, () => {
  const referenced = [...html.matchAll(/\s(?:src|href)="([^"]+)"/g)].map((m) => m[1])
    .filter((ref) => !/^[a-z]+:/i.test(ref));
  assert.ok(referenced.includes('leaflet.js') && referenced.includes('leaflet.css'));
  for (const ref of referenced) {
    assert.ok(fs.existsSync(path.join(built, ref)), `${ref} is beside BMap.html in ${built}`);
  }
  assert.ok(fs.existsSync(path.join(built, 'images', 'layers.png')), "Leaflet's images/");
  for (const own of ['BMap.html', ...pageScripts().filter((s) => s !== 'leaflet.js')]) {
    assert.ok(fs.readFileSync(path.join(built, own)).equals(fs.readFileSync(path.join(PAGE_DIR, own))),
              `${own} in the build is the current one`);
  }
});
