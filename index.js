'use strict';

const fs = require('node:fs');
const path = require('node:path');

const addon = path.join(__dirname, 'build', 'release', 'opxTools.node');
if (!fs.existsSync(addon)) {
  throw new Error(`opxTools has not been built yet. Run ${path.join(__dirname, 'scripts', 'build')} first.`);
}

module.exports = require(addon);
