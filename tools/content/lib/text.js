'use strict';
// Letter handling shared by both languages: Turkish casing and the letters the wheel can show.

function trLower(s) {
  return s.replace(/İ/g, 'i').replace(/I/g, 'ı').toLowerCase();
}

function trUpper(s) {
  return s.replace(/i/g, 'İ').replace(/ı/g, 'I').toUpperCase();
}

const WHEEL = {
  tr: new Set([...'ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ']),
  en: new Set([...'ABCDEFGHIJKLMNOPQRSTUVWXYZ']),
};

function onWheel(lang, word) {
  for (const ch of word) if (!WHEEL[lang].has(ch)) return false;
  return true;
}

function len(s) {
  return [...s].length;
}

// Drops circumflexes: the form the wheel lets a player type.
function plainTr(s) {
  return s.replace(/â/g, 'a').replace(/î/g, 'i').replace(/û/g, 'u')
    .replace(/Â/g, 'A').replace(/Î/g, 'İ').replace(/Û/g, 'U');
}

// Folds every Turkish diacritic to its ASCII base letter (lower case input).
function foldTr(s) {
  return plainTr(s).replace(/ç/g, 'c').replace(/ğ/g, 'g').replace(/ı/g, 'i')
    .replace(/ö/g, 'o').replace(/ş/g, 's').replace(/ü/g, 'u');
}

module.exports = { trLower, trUpper, onWheel, len, plainTr, foldTr, WHEEL };
