-- The record constructor and the layering of content sets. Every content set's copy of a definition
-- file runs in the same state, one after the other; each record is one table of atom_data, and the
-- program reads back only the final tables:
--   atom_names          full record names in creation order, each once
--   atom_data[name]     the record's properties, plus
--     __last            property -> the content set that last wrote it
--     __last_array      list property -> one content set per element
--   atom_missing_locale text keys that no language file gave a text
-- The program sets atom_active_mode (the set whose file runs) and atom_primary_lang (true from the
-- chosen language's file on).
--
-- A definition file writes
--   atom "goods.wheat" { name = "@goods.wheat", price = 4 }
-- to define or change the record "<set>::goods.wheat" (a name holding "::" is used as written, so a
-- later set changes an earlier set's record with atom "base::goods.wheat" { price = 5 }), and
--   atom_append "base::shrine.temple" { allowed_heroes = { "hero.priest" } }
-- to add elements to list properties, each element remembering the set that added it.
--
-- Texts are written "@key". A set's language files ("locale/<language>.lua") call
--   locale { ["goods.wheat"] = "Wheat" }
-- and a "@key" text then becomes "@" followed by its text; a key without a text stays "@key" and is
-- listed in atom_missing_locale; "@@..." passes unchanged. The leading "@" always stays: the record
-- loaders strip it. Texts are translated when the definition runs, with the texts of the sets loaded
-- so far.

atom_names = {}
atom_data = {}
atom_missing_locale = {}
atom_locale = {}

local missing_seen = {}

-- The fallback language's file runs before atom_primary_lang is set and only fills keys that have
-- no text yet; from the chosen language's file on, texts replace what is there.
function locale(texts)
  if type(texts) ~= "table" then
    error("locale expects a table of texts", 2)
  end
  for key, text in next, texts do
    if atom_primary_lang or atom_locale[key] == nil then
      atom_locale[key] = text
    end
  end
end

local function translate(value)
  if type(value) == "string" then
    if string.sub(value, 1, 1) == "@" and string.sub(value, 2, 2) ~= "@" then
      local key = string.sub(value, 2)
      local text = atom_locale[key]
      if text ~= nil then
        return "@" .. tostring(text)
      end
      if not missing_seen[key] then
        missing_seen[key] = true
        atom_missing_locale[#atom_missing_locale + 1] = key
      end
    end
    return value
  end
  if type(value) == "table" then
    local out = {}
    for k, v in next, value do
      out[k] = translate(v)
    end
    return out
  end
  return value
end

local function record(name)
  if type(name) ~= "string" or name == "" then
    error("a record needs a name", 3)
  end
  local full = util_full_name(name, atom_active_mode)
  local rec = atom_data[full]
  if rec == nil then
    rec = { __last = {}, __last_array = {} }
    atom_data[full] = rec
    atom_names[#atom_names + 1] = full
  end
  return rec
end

local function check_key(key)
  if type(key) ~= "string" or util_starts_with(key, "__") then
    error("bad property name '" .. tostring(key) .. "'", 4)
  end
end

local function element_modes(count)
  local modes = {}
  for i = 1, count do
    modes[i] = atom_active_mode
  end
  return modes
end

-- How many element entries a list property needs: one per element, and at least as many as its
-- largest inner table has, because a list of sprites looks its layers up by layer index.
local function element_count(list)
  local count = #list
  for _, v in next, list do
    if type(v) == "table" and #v > count then
      count = #v
    end
  end
  return count
end

local function define(name, props)
  local rec = record(name)
  if type(props) ~= "table" then
    error("a record's properties are a table", 2)
  end
  for key, value in next, props do
    check_key(key)
    rec[key] = translate(value)
    rec.__last[key] = atom_active_mode
    if type(value) == "table" then
      rec.__last_array[key] = element_modes(element_count(value))
    else
      rec.__last_array[key] = nil
    end
  end
end

local function append(name, props)
  local rec = record(name)
  if type(props) ~= "table" then
    error("a record's properties are a table", 2)
  end
  for key, value in next, props do
    check_key(key)
    if type(value) ~= "table" then
      error("atom_append needs a list for '" .. key .. "'", 2)
    end
    local list = rec[key]
    if list == nil then
      list = {}
      rec[key] = list
      rec.__last_array[key] = {}
    elseif type(list) ~= "table" then
      error("property '" .. key .. "' is not a list", 2)
    end
    local modes = rec.__last_array[key] or element_modes(#list)
    local first_new = #list + 1
    for _, v in ipairs(value) do
      list[#list + 1] = translate(v)
    end
    for i = first_new, #list do
      modes[i] = atom_active_mode
    end
    for i = #modes + 1, element_count(list) do
      modes[i] = atom_active_mode
    end
    rec.__last_array[key] = modes
    rec.__last[key] = atom_active_mode
  end
end

-- atom(name, props) or atom "name" { props }
function atom(name, props)
  if props == nil then
    return function(p)
      define(name, p)
    end
  end
  define(name, props)
end

function atom_append(name, props)
  if props == nil then
    return function(p)
      append(name, p)
    end
  end
  append(name, props)
end
