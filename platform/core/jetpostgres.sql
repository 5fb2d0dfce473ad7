-- The Jet SQL dialect's built-in functions for one PostgreSQL session. They
-- live in pg_temp, so they vanish with the session and nothing is left in the
-- database. They follow the platform's runtime exactly (vbrt): the road runs
-- the same statements on SQLite with C++ functions and both give one result.
-- {{CURRENCY_SYMBOL}}, {{CURRENCY_GROUP}} and {{CURRENCY_DECIMAL}} are filled in
-- from the user's locale before the script runs.

CREATE FUNCTION pg_temp.jfail(what text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION USING MESSAGE = what, ERRCODE = '22023';
END $$;

CREATE FUNCTION pg_temp.jneed(v text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF v IS NULL THEN PERFORM pg_temp.jfail('Invalid use of Null'); END IF;
    RETURN v;
END $$;
CREATE FUNCTION pg_temp.jneed(v double precision) RETURNS double precision LANGUAGE plpgsql
IMMUTABLE AS $$
BEGIN
    IF v IS NULL THEN PERFORM pg_temp.jfail('Invalid use of Null'); END IF;
    RETURN v;
END $$;
CREATE FUNCTION pg_temp.jneed(v timestamp) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF v IS NULL THEN PERFORM pg_temp.jfail('Invalid use of Null'); END IF;
    RETURN v;
END $$;

CREATE FUNCTION pg_temp.jtrimmed(s text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT regexp_replace(s, '^\s+|\s+$', '', 'g')
$$;

-- "&H1F" and "&O17" from the start of s: digits, and how many characters they took;
-- a value of 16 bits is an Integer, of 32 bits a Long, as the runtime reads
-- literals.
CREATE FUNCTION pg_temp.jradix(s text, OUT value double precision, OUT used integer,
                               OUT overflow boolean) LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    radix integer;
    digits text;
    n numeric := 0;
    c text;
    d integer;
BEGIN
    value := NULL; used := 0; overflow := false;
    IF upper(substr(s, 1, 2)) = '&H' THEN radix := 16;
    ELSIF upper(substr(s, 1, 2)) = '&O' THEN radix := 8;
    ELSE RETURN;
    END IF;
    digits := (regexp_match(substr(s, 3),
                            CASE WHEN radix = 16 THEN '^[0-9A-Fa-f]*' ELSE '^[0-7]*' END))[1];
    IF digits = '' THEN RETURN; END IF;
    FOREACH c IN ARRAY regexp_split_to_array(digits, '') LOOP
        d := position(upper(c) IN '0123456789ABCDEF') - 1;
        n := n * radix + d;
    END LOOP;
    used := 2 + length(digits);
    IF n > 4294967295 THEN overflow := true; RETURN; END IF;
    IF n <= 65535 THEN
        value := CASE WHEN n >= 32768 THEN n - 65536 ELSE n END;
    ELSE
        value := CASE WHEN n >= 2147483648 THEN n - 4294967296 ELSE n END;
    END IF;
END $$;

-- A whole text as a number, as the runtime's coercions read it; NULL when it is
-- none.
CREATE FUNCTION pg_temp.jnumber(s text, OUT value double precision, OUT overflow boolean)
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    t text := pg_temp.jtrimmed(s);
    negative boolean := false;
    m text[];
    r record;
    clean text;
BEGIN
    value := NULL; overflow := false;
    m := regexp_match(t, '^([+-])\s*(.*)$');
    IF m IS NOT NULL THEN
        negative := m[1] = '-';
        t := m[2];
    END IF;
    IF substr(t, 1, 1) = '&' THEN
        r := pg_temp.jradix(t);
        IF r.overflow THEN overflow := true; RETURN; END IF;
        IF r.value IS NULL OR r.used <> length(t) THEN RETURN; END IF;
        value := CASE WHEN negative THEN -r.value ELSE r.value END;
        RETURN;
    END IF;
    IF substr(t, 1, 1) = '£' THEN t := substr(t, 2); END IF;
    m := regexp_match(t, '^([0-9][0-9,]*)?(\.[0-9]*)?([eEdD][+-]?[0-9]+)?$');
    IF m IS NULL OR (coalesce(m[1], '') || coalesce(m[2], '')) !~ '[0-9]' THEN RETURN; END IF;
    clean := CASE WHEN negative THEN '-' ELSE '' END
             || coalesce(nullif(replace(coalesce(m[1], ''), ',', ''), ''), '0')
             || coalesce(m[2], '');
    IF m[3] IS NOT NULL THEN clean := clean || 'e' || substr(m[3], 2); END IF;
    BEGIN
        value := CAST(clean AS double precision);
    EXCEPTION WHEN numeric_value_out_of_range THEN
        IF m[3] ~ '-' THEN value := 0; ELSE overflow := true; END IF;
    END;
    IF value = 'Infinity' OR value = '-Infinity' THEN value := NULL; overflow := true; END IF;
END $$;

CREATE FUNCTION pg_temp.jnum(s text) RETURNS double precision LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    r record;
BEGIN
    IF s IS NULL THEN RETURN NULL; END IF;
    r := pg_temp.jnumber(s);
    IF r.overflow THEN PERFORM pg_temp.jfail('Overflow'); END IF;
    IF r.value IS NULL THEN PERFORM pg_temp.jfail('Type mismatch'); END IF;
    RETURN r.value;
END $$;

-- Up to 15 significant digits, the exponent form from 1E+15 and below 1E-04.
CREATE FUNCTION pg_temp.jtext(v double precision) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    n numeric;
    e integer;
    mantissa text;
BEGIN
    IF v IS NULL THEN RETURN NULL; END IF;
    IF v = 0 THEN RETURN '0'; END IF;
    n := CAST(v AS numeric);
    e := floor(log(abs(n)));
    IF e < -4 OR e >= 15 THEN
        mantissa := trim_scale(round(n / power(10::numeric, e), 14))::text;
        RETURN mantissa || 'E' || CASE WHEN e < 0 THEN '-' ELSE '+' END || lpad(abs(e)::text, 2, '0');
    END IF;
    RETURN trim_scale(n)::text;
END $$;

-- "dd/MM/yyyy HH:mm:ss" without the part that is zero.
CREATE FUNCTION pg_temp.jtext(v timestamp) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
        WHEN v IS NULL THEN NULL
        WHEN CAST(v AS date) = DATE '1899-12-30' THEN to_char(v, 'HH24:MI:SS')
        WHEN CAST(v AS time) = TIME '00:00' THEN to_char(v, 'DD/MM/YYYY')
        ELSE to_char(v, 'DD/MM/YYYY HH24:MI:SS')
    END
$$;

-- A date from its parts, NULL when they name none.
CREATE FUNCTION pg_temp.jmake(y integer, mo integer, d integer, h integer, mi integer,
                              s integer, ms integer) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF y < 1 OR mo < 1 OR mo > 12 OR d < 1 OR h > 23 OR mi > 59 OR s > 59 THEN RETURN NULL; END IF;
    IF d > extract(day FROM make_date(y, mo, 1) + interval '1 month - 1 day') THEN RETURN NULL; END IF;
    RETURN make_timestamp(y, mo, d, h, mi, s + ms / 1000.0);
END $$;

-- A timestamp from a date serial number: days since 30 December 1899,
-- the time of day as the fraction.
CREATE FUNCTION pg_temp.jfromserial(v double precision) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    days double precision;
    ms double precision;
BEGIN
    IF v IS NULL THEN RETURN NULL; END IF;
    IF NOT (v >= -657434 AND v < 2958466) THEN RETURN NULL; END IF;
    days := trunc(v);
    ms := floor(abs(v - days) * 86400000 + 0.5);
    IF ms >= 86400000 THEN
        ms := ms - 86400000;
        days := days + CASE WHEN v < 0 THEN -1 ELSE 1 END;
    END IF;
    RETURN DATE '1899-12-30' + CAST(days AS integer) + make_interval(secs => ms / 1000.0);
END $$;

CREATE FUNCTION pg_temp.jserial(v timestamp) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    days double precision;
    fraction double precision;
BEGIN
    IF v IS NULL THEN RETURN NULL; END IF;
    days := CAST(v AS date) - DATE '1899-12-30';
    fraction := extract(epoch FROM CAST(v AS time)) * 1000 / 86400000.0;
    RETURN CASE WHEN days < 0 THEN days - fraction ELSE days + fraction END;
END $$;

CREATE FUNCTION pg_temp.jinrange(v timestamp) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF v IS NOT NULL AND (v < TIMESTAMP '0100-01-01' OR v >= TIMESTAMP '10000-01-01') THEN
        PERFORM pg_temp.jfail('Invalid procedure call or argument');
    END IF;
    RETURN v;
END $$;

-- Text in one of the fixed layouts, or a serial number, as a date.
CREATE FUNCTION pg_temp.jdate(s text) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    t text;
    m text[];
    v timestamp;
    r record;
BEGIN
    IF s IS NULL THEN RETURN NULL; END IF;
    t := pg_temp.jtrimmed(s);
    m := regexp_match(t, '^([0-9]{4})-([0-9]{2})-([0-9]{2})(?:([ T])([0-9]{2}):([0-9]{2})(?::([0-9]{2})(\.[0-9]{3})?)?)?$');
    IF m IS NOT NULL
       AND NOT (m[4] = 'T' AND (m[7] IS NULL OR m[8] IS NOT NULL)) THEN
        v := pg_temp.jmake(m[1]::int, m[2]::int, m[3]::int, coalesce(m[5], '0')::int,
                           coalesce(m[6], '0')::int, coalesce(m[7], '0')::int,
                           coalesce(substr(m[8], 2), '0')::int);
        IF v IS NOT NULL THEN RETURN pg_temp.jinrange(v); END IF;
    END IF;
    m := regexp_match(t, '^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})(?: ([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?)?$');
    IF m IS NOT NULL THEN
        v := pg_temp.jmake(m[3]::int, m[2]::int, m[1]::int, coalesce(m[4], '0')::int,
                           coalesce(m[5], '0')::int, coalesce(m[6], '0')::int, 0);
        IF v IS NOT NULL THEN RETURN pg_temp.jinrange(v); END IF;
    END IF;
    m := regexp_match(t, '^([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?$');
    IF m IS NOT NULL THEN
        v := pg_temp.jmake(1899, 12, 30, m[1]::int, m[2]::int, coalesce(m[3], '0')::int, 0);
        IF v IS NOT NULL THEN RETURN v; END IF;
    END IF;
    r := pg_temp.jnumber(t);
    IF r.value IS NOT NULL THEN
        v := pg_temp.jfromserial(r.value);
        IF v IS NOT NULL THEN RETURN pg_temp.jinrange(v); END IF;
    END IF;
    PERFORM pg_temp.jfail('Type mismatch');
    RETURN NULL;
END $$;

CREATE FUNCTION pg_temp.jdate(v double precision) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    t timestamp;
BEGIN
    IF v IS NULL THEN RETURN NULL; END IF;
    t := pg_temp.jfromserial(v);
    IF t IS NULL THEN PERFORM pg_temp.jfail('Type mismatch'); END IF;
    RETURN pg_temp.jinrange(t);
END $$;

-- The longest leading number; blanks, tabs and line feeds are ignored.
CREATE FUNCTION pg_temp.jval(s text) RETURNS double precision LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    t text;
    m text[];
    r record;
    clean text;
    v double precision;
BEGIN
    IF s IS NULL THEN PERFORM pg_temp.jfail('Invalid use of Null'); END IF;
    t := translate(s, E' \t\n', '');
    IF substr(t, 1, 1) = '&' THEN
        r := pg_temp.jradix(t);
        IF r.overflow THEN PERFORM pg_temp.jfail('Overflow'); END IF;
        RETURN coalesce(r.value, 0);
    END IF;
    m := regexp_match(t, '^([+-]?)([0-9]*)(\.[0-9]*)?(?:[eEdD]([+-]?[0-9]+))?');
    IF (m[2] || coalesce(m[3], '')) !~ '[0-9]' THEN RETURN 0; END IF;
    clean := m[1] || CASE WHEN m[2] = '' THEN '0' ELSE m[2] END || coalesce(m[3], '');
    IF m[4] IS NOT NULL THEN clean := clean || 'e' || m[4]; END IF;
    BEGIN
        v := CAST(clean AS double precision);
    EXCEPTION WHEN numeric_value_out_of_range THEN
        IF m[4] ~ '^-' THEN RETURN 0; END IF;
        PERFORM pg_temp.jfail('Overflow');
    END;
    RETURN CASE WHEN v = 0 THEN 0 ELSE v END;
END $$;

-- Halves go to the even neighbour, after scaling by 10^digits as a double.
CREATE FUNCTION pg_temp.jround(v double precision, digits integer) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    scale double precision;
    scaled double precision;
    r double precision;
BEGIN
    IF v IS NULL THEN RETURN NULL; END IF;
    IF digits IS NULL THEN PERFORM pg_temp.jfail('Invalid use of Null'); END IF;
    IF digits < 0 THEN PERFORM pg_temp.jfail('Invalid procedure call or argument'); END IF;
    IF v IN ('Infinity', '-Infinity', 'NaN') THEN RETURN v; END IF;
    scale := power(CAST(10 AS double precision), digits);
    scaled := v * scale;
    IF scaled IN ('Infinity', '-Infinity') OR abs(scaled) >= 4503599627370496 THEN RETURN v; END IF;
    r := round(scaled) / scale;
    RETURN CASE WHEN r = 0 THEN 0 ELSE r END;
END $$;

CREATE FUNCTION pg_temp.jwhole(v double precision, low double precision, high double precision)
RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    r double precision;
BEGIN
    IF v IS NULL THEN PERFORM pg_temp.jfail('Invalid use of Null'); END IF;
    r := round(v);
    IF NOT (r >= low AND r <= high) THEN PERFORM pg_temp.jfail('Overflow'); END IF;
    RETURN CAST(r AS integer);
END $$;
CREATE FUNCTION pg_temp.jcint(v double precision) RETURNS integer LANGUAGE sql IMMUTABLE AS $$
    SELECT pg_temp.jwhole(v, -32768, 32767)
$$;
CREATE FUNCTION pg_temp.jclng(v double precision) RETURNS integer LANGUAGE sql IMMUTABLE AS $$
    SELECT pg_temp.jwhole(v, -2147483648, 2147483647)
$$;

-- Left (fromRight false) and Right.
CREATE FUNCTION pg_temp.jside(s text, n double precision, fromRight boolean) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    k integer;
BEGIN
    IF s IS NULL THEN RETURN NULL; END IF;
    k := pg_temp.jclng(n);
    IF k < 0 THEN PERFORM pg_temp.jfail('Invalid procedure call or argument'); END IF;
    IF k = 0 THEN RETURN ''; END IF;
    RETURN CASE WHEN fromRight THEN right(s, k) ELSE left(s, k) END;
END $$;
CREATE FUNCTION pg_temp.jmid(s text, start double precision, len double precision) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    a integer;
    k integer;
BEGIN
    IF s IS NULL THEN RETURN NULL; END IF;
    a := pg_temp.jclng(start);
    k := pg_temp.jclng(len);
    IF a < 1 OR k < 0 THEN PERFORM pg_temp.jfail('Invalid procedure call or argument'); END IF;
    IF a > length(s) THEN RETURN ''; END IF;
    RETURN substr(s, a, k);
END $$;

CREATE FUNCTION pg_temp.jmid(s text, start double precision) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT pg_temp.jmid(s, start, CAST(length(s) AS double precision))
$$;

-- InStr(start, text, find, compare): compare 0 is binary, 1 and 2 ignore case.
CREATE FUNCTION pg_temp.jinstr(start double precision, s text, find text,
                               compare double precision) RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    a integer := pg_temp.jclng(start);
    c integer;
    p integer;
BEGIN
    IF s IS NULL OR find IS NULL THEN RETURN NULL; END IF;
    c := pg_temp.jclng(compare);
    IF c < 0 OR c > 2 OR a < 1 THEN PERFORM pg_temp.jfail('Invalid procedure call or argument'); END IF;
    IF s = '' THEN RETURN 0; END IF;
    IF find = '' THEN RETURN CASE WHEN a <= length(s) THEN a ELSE 0 END; END IF;
    IF a > length(s) THEN RETURN 0; END IF;
    IF c = 0 THEN
        p := strpos(substr(s, a), find);
    ELSE
        p := strpos(lower(substr(s, a)), lower(find));
    END IF;
    RETURN CASE WHEN p = 0 THEN 0 ELSE p + a - 1 END;
END $$;

-- --- Format ----------------------------------------------------------------

-- The pattern's characters outside "quotes" and \escapes.
CREATE FUNCTION pg_temp.jbare(f text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    out text := '';
    quoted boolean := false;
    i integer := 1;
    c text;
BEGIN
    WHILE i <= length(f) LOOP
        c := substr(f, i, 1);
        IF c = '"' THEN quoted := NOT quoted;
        ELSIF NOT quoted AND c = '\' THEN i := i + 1;
        ELSIF NOT quoted THEN out := out || c;
        END IF;
        i := i + 1;
    END LOOP;
    RETURN out;
END $$;

-- Sections split on ';' outside quotes and escapes.
CREATE FUNCTION pg_temp.jsections(f text) RETURNS text[] LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    parts text[] := '{}';
    current text := '';
    quoted boolean := false;
    i integer := 1;
    c text;
BEGIN
    WHILE i <= length(f) LOOP
        c := substr(f, i, 1);
        IF c = '"' THEN
            quoted := NOT quoted;
            current := current || c;
        ELSIF NOT quoted AND c = '\' AND i < length(f) THEN
            current := current || c || substr(f, i + 1, 1);
            i := i + 1;
        ELSIF NOT quoted AND c = ';' THEN
            parts := parts || current;
            current := '';
        ELSE
            current := current || c;
        END IF;
        i := i + 1;
    END LOOP;
    RETURN parts || current;
END $$;

CREATE FUNCTION pg_temp.junsupported(f text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    RAISE EXCEPTION USING MESSAGE = 'Invalid procedure call or argument: the format "' || f
        || '" is not available on PostgreSQL', ERRCODE = '22023';
END $$;

-- One number section: literals, 0 and # places with ',' grouping, '.', '%'.
CREATE FUNCTION pg_temp.jrendernumber(section text, v double precision, negative boolean)
RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    kinds text[] := '{}';   -- L literal, 0, #, . , , %
    texts text[] := '{}';
    i integer := 1;
    c text;
    closing integer;
    point boolean := false;
    wholeCount integer := 0;
    fractionCount integer := 0;
    firstZero integer := 0;
    grouping boolean := false;
    percents integer := 0;
    seenPoint boolean := false;
    seenDigit boolean := false;
    lastWhole integer := 0;
    fractionKinds text := '';
    n numeric;
    wholeText text;
    fractionText text;
    lastFraction integer := 0;
    outText text := '';
    k integer;
    placed boolean := false;
    fractionIndex integer := 0;
BEGIN
    WHILE i <= length(section) LOOP
        c := substr(section, i, 1);
        IF c = '"' THEN
            closing := strpos(substr(section, i + 1), '"');
            IF closing = 0 THEN closing := length(section) - i + 1; END IF;
            kinds := kinds || 'L'::text; texts := texts || substr(section, i + 1, closing - 1);
            i := i + closing + 1;
            CONTINUE;
        ELSIF c = '\' THEN
            kinds := kinds || 'L'::text; texts := texts || substr(section, i + 1, 1);
            i := i + 2;
            CONTINUE;
        ELSIF c IN ('0', '#') THEN
            kinds := kinds || c; texts := texts || ''::text;
        ELSIF c = '.' AND NOT point THEN
            point := true;
            kinds := kinds || '.'::text; texts := texts || ''::text;
        ELSIF c = ',' THEN
            kinds := kinds || ','::text; texts := texts || ''::text;
        ELSIF c = '%' THEN
            kinds := kinds || '%'::text; texts := texts || ''::text;
        ELSIF c IN ('E', 'e') AND substr(section, i + 1, 1) IN ('+', '-') THEN
            RETURN pg_temp.junsupported(section);
        ELSE
            kinds := kinds || 'L'::text; texts := texts || c;
        END IF;
        i := i + 1;
    END LOOP;

    FOR k IN 1 .. coalesce(array_length(kinds, 1), 0) LOOP
        IF kinds[k] = '.' THEN seenPoint := true; END IF;
        IF kinds[k] = '%' THEN percents := percents + 1; END IF;
        IF kinds[k] IN ('0', '#') THEN
            IF seenPoint THEN
                fractionCount := fractionCount + 1;
                fractionKinds := fractionKinds || kinds[k];
            ELSE
                wholeCount := wholeCount + 1;
                IF kinds[k] = '0' AND firstZero = 0 THEN firstZero := wholeCount; END IF;
                IF lastWhole > 0 AND k > lastWhole + 1 THEN
                    -- Only commas may stand between the places of the whole part.
                    FOR i IN lastWhole + 1 .. k - 1 LOOP
                        IF kinds[i] <> ',' THEN RETURN pg_temp.junsupported(section); END IF;
                        grouping := true;
                    END LOOP;
                END IF;
                lastWhole := k;
            END IF;
        ELSIF kinds[k] = ',' AND NOT seenPoint AND lastWhole > 0 AND k = lastWhole + 1
              AND (k = array_length(kinds, 1) OR kinds[k + 1] NOT IN ('0', '#')) THEN
            -- A comma after the last place divides by a thousand.
            RETURN pg_temp.junsupported(section);
        END IF;
    END LOOP;

    n := round(CAST(v * power(CAST(100 AS double precision), percents) AS numeric), fractionCount);
    wholeText := CASE WHEN trunc(n) = 0 THEN '' ELSE trunc(n)::text END;
    IF firstZero > 0 AND length(wholeText) < wholeCount - firstZero + 1 THEN
        wholeText := lpad(wholeText, wholeCount - firstZero + 1, '0');
    END IF;
    IF grouping THEN
        wholeText := reverse(regexp_replace(reverse(wholeText), '([0-9]{3})(?=[0-9])', '\1,', 'g'));
    END IF;
    fractionText := rpad(split_part(n::text, '.', 2), fractionCount, '0');
    FOR k IN 1 .. fractionCount LOOP
        IF substr(fractionText, k, 1) <> '0' OR substr(fractionKinds, k, 1) = '0' THEN
            lastFraction := k;
        END IF;
    END LOOP;

    FOR k IN 1 .. coalesce(array_length(kinds, 1), 0) LOOP
        IF kinds[k] = 'L' THEN
            outText := outText || texts[k];
        ELSIF kinds[k] = '%' THEN
            outText := outText || '%';
        ELSIF kinds[k] = '.' THEN
            IF wholeCount = 0 THEN outText := outText || wholeText; END IF;
            outText := outText || '.';
        ELSIF kinds[k] IN ('0', '#') THEN
            IF k <= lastWhole THEN
                IF NOT placed THEN outText := outText || wholeText; placed := true; END IF;
            ELSE
                fractionIndex := fractionIndex + 1;
                IF fractionIndex <= lastFraction THEN
                    outText := outText || substr(fractionText, fractionIndex, 1);
                END IF;
            END IF;
        END IF;
    END LOOP;
    IF negative AND n <> 0 THEN outText := '-' || outText; END IF;
    RETURN outText;
END $$;

CREATE FUNCTION pg_temp.jformatnumber(f text, v double precision) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    s text[] := pg_temp.jsections(f);
BEGIN
    IF v < 0 AND array_length(s, 1) >= 2 AND s[2] <> '' THEN
        RETURN pg_temp.jrendernumber(s[2], -v, false);
    END IF;
    IF v = 0 AND array_length(s, 1) >= 3 AND s[3] <> '' THEN
        RETURN pg_temp.jrendernumber(s[3], 0, false);
    END IF;
    RETURN pg_temp.jrendernumber(s[1], abs(v), v < 0);
END $$;

-- Dates with d m y h n s (m after h is minutes), AM/PM and A/P.
CREATE FUNCTION pg_temp.jrenderdate(f text, v timestamp) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    bare text := lower(pg_temp.jbare(f));
    twelve boolean;
    outText text := '';
    i integer := 1;
    c text;
    lc text;
    run integer;
    hour boolean;
    afterHour boolean := false;
    h integer;
    closing integer;
    months text[] := ARRAY['January', 'February', 'March', 'April', 'May', 'June', 'July',
                           'August', 'September', 'October', 'November', 'December'];
    days text[] := ARRAY['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday',
                         'Saturday'];
    wd integer := extract(dow FROM v)::int + 1;
BEGIN
    twelve := bare LIKE '%am/pm%' OR bare LIKE '%a/p%' OR bare LIKE '%ampm%';
    WHILE i <= length(f) LOOP
        c := substr(f, i, 1);
        IF c = '"' THEN
            closing := strpos(substr(f, i + 1), '"');
            IF closing = 0 THEN closing := length(f) - i + 1; END IF;
            outText := outText || substr(f, i + 1, closing - 1);
            i := i + closing + 1;
            CONTINUE;
        ELSIF c = '\' THEN
            outText := outText || substr(f, i + 1, 1);
            i := i + 2;
            CONTINUE;
        END IF;
        lc := lower(c);
        run := 1;
        IF lc ~ '^[a-z]$' THEN
            run := length((regexp_match(substr(f, i), '^([' || lc || upper(lc) || ']+)'))[1]);
        END IF;
        hour := false;
        IF lc = 'd' THEN
            run := least(run, 6);
            IF run = 1 THEN outText := outText || extract(day FROM v)::int;
            ELSIF run = 2 THEN outText := outText || to_char(v, 'DD');
            ELSIF run = 3 THEN outText := outText || left(days[wd], 3);
            ELSIF run = 4 THEN outText := outText || days[wd];
            ELSIF run = 5 THEN outText := outText || to_char(v, 'DD/MM/YYYY');
            ELSE outText := outText || to_char(v, 'DD') || ' ' || months[extract(month FROM v)::int]
                            || ' ' || extract(year FROM v)::int;
            END IF;
            i := i + run;
        ELSIF lc = 'm' THEN
            IF run >= 3 THEN
                outText := outText || CASE WHEN run >= 4 THEN months[extract(month FROM v)::int]
                                           ELSE left(months[extract(month FROM v)::int], 3) END;
                i := i + least(run, 4);
            ELSE
                h := CASE WHEN afterHour THEN extract(minute FROM v)::int
                          ELSE extract(month FROM v)::int END;
                outText := outText || CASE WHEN run = 2 THEN lpad(h::text, 2, '0') ELSE h::text END;
                i := i + run;
            END IF;
        ELSIF lc = 'y' THEN
            IF run >= 4 THEN
                outText := outText || lpad(extract(year FROM v)::int::text, 4, '0');
                i := i + 4;
            ELSIF run >= 2 THEN
                outText := outText || lpad((extract(year FROM v)::int % 100)::text, 2, '0');
                i := i + 2;
            ELSE
                outText := outText || extract(doy FROM v)::int;
                i := i + 1;
            END IF;
        ELSIF lc = 'h' THEN
            h := extract(hour FROM v)::int;
            IF twelve THEN
                h := h % 12;
                IF h = 0 THEN h := 12; END IF;
            END IF;
            outText := outText || CASE WHEN run >= 2 THEN lpad(h::text, 2, '0') ELSE h::text END;
            i := i + least(run, 2);
            hour := true;
        ELSIF lc = 'n' THEN
            h := extract(minute FROM v)::int;
            outText := outText || CASE WHEN run >= 2 THEN lpad(h::text, 2, '0') ELSE h::text END;
            i := i + least(run, 2);
        ELSIF lc = 's' THEN
            h := floor(extract(second FROM v))::int;
            outText := outText || CASE WHEN run >= 2 THEN lpad(h::text, 2, '0') ELSE h::text END;
            i := i + least(run, 2);
        ELSIF lc = 'a' THEN
            IF lower(substr(f, i, 5)) = 'am/pm' THEN
                outText := outText
                    || CASE WHEN extract(hour FROM v) >= 12
                            THEN CASE WHEN c = upper(c) THEN 'PM' ELSE 'pm' END
                            ELSE CASE WHEN c = upper(c) THEN 'AM' ELSE 'am' END END;
                i := i + 5;
            ELSIF lower(substr(f, i, 3)) = 'a/p' THEN
                outText := outText
                    || CASE WHEN extract(hour FROM v) >= 12
                            THEN CASE WHEN c = upper(c) THEN 'P' ELSE 'p' END
                            ELSE CASE WHEN c = upper(c) THEN 'A' ELSE 'a' END END;
                i := i + 3;
            ELSIF lower(substr(f, i, 4)) = 'ampm' THEN
                outText := outText || CASE WHEN extract(hour FROM v) >= 12 THEN 'PM' ELSE 'AM' END;
                i := i + 4;
            ELSE
                outText := outText || c;
                i := i + 1;
            END IF;
        ELSIF lc = 'c' THEN
            outText := outText || pg_temp.jtext(v);
            i := i + 1;
        ELSIF lc = 'w' THEN
            IF run >= 2 THEN
                outText := outText || ((extract(doy FROM v)::int - 1
                    + pg_temp.jweekdayof(make_date(extract(year FROM v)::int, 1, 1), 1) - 1) / 7 + 1);
                i := i + 2;
            ELSE
                outText := outText || wd;
                i := i + 1;
            END IF;
        ELSIF lc = 'q' THEN
            outText := outText || ((extract(month FROM v)::int - 1) / 3 + 1);
            i := i + 1;
        ELSIF lc = 't' THEN
            IF run >= 5 THEN
                outText := outText || to_char(v, 'HH24:MI:SS');
                i := i + 5;
            ELSE
                outText := outText || substr(f, i, run);
                i := i + run;
            END IF;
        ELSE
            outText := outText || c;
            i := i + 1;
            CONTINUE;
        END IF;
        afterHour := hour;
    END LOOP;
    RETURN outText;
END $$;

-- 'N' number, 'D' date, 'T' text, as the runtime tells a pattern's kind.
CREATE FUNCTION pg_temp.jformatkind(f text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
        WHEN b ~ '[0#]' THEN 'N'
        WHEN b ~ '[@&<>!]' THEN 'T'
        WHEN b ~ '[dmyhnswqctDMYHNSWQCTaA]' THEN 'D'
        ELSE 'N' END
    FROM (SELECT pg_temp.jbare(f) AS b) x
$$;

CREATE FUNCTION pg_temp.jnamed(f text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE lower(pg_temp.jtrimmed(f))
        WHEN 'fixed' THEN '0.00'
        WHEN 'standard' THEN '#,##0.00'
        WHEN 'percent' THEN '0.00%'
        WHEN 'long date' THEN 'dd mmmm yyyy'
        WHEN 'medium date' THEN 'dd-mmm-yy'
        WHEN 'short date' THEN 'dd/mm/yyyy'
        WHEN 'long time' THEN 'hh:nn:ss'
        WHEN 'medium time' THEN 'hh:nn AM/PM'
        WHEN 'short time' THEN 'hh:nn'
        ELSE NULL END
$$;

CREATE FUNCTION pg_temp.jcurrency(v double precision) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    digits text := pg_temp.jformatnumber('#,##0.00', abs(v));
BEGIN
    RETURN CASE WHEN v < 0 AND digits <> '0.00' THEN '-' ELSE '' END || {{CURRENCY_SYMBOL}}
        || replace(replace(replace(digits, ',', chr(1)), '.', {{CURRENCY_DECIMAL}}), chr(1),
                   {{CURRENCY_GROUP}});
END $$;

CREATE FUNCTION pg_temp.jformat(v double precision, f text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    name text := lower(pg_temp.jtrimmed(coalesce(f, '')));
    kind text;
BEGIN
    IF v IS NULL THEN
        IF array_length(pg_temp.jsections(coalesce(f, '')), 1) >= 4 THEN
            RETURN pg_temp.jrendernumber((pg_temp.jsections(f))[4], 0, false);
        END IF;
        RETURN '';
    END IF;
    IF coalesce(f, '') = '' OR name = 'general number' THEN RETURN pg_temp.jtext(v); END IF;
    IF name = 'currency' THEN RETURN pg_temp.jcurrency(v); END IF;
    IF name = 'yes/no' THEN RETURN CASE WHEN v <> 0 THEN 'Yes' ELSE 'No' END; END IF;
    IF name = 'true/false' THEN RETURN CASE WHEN v <> 0 THEN 'True' ELSE 'False' END; END IF;
    IF name = 'on/off' THEN RETURN CASE WHEN v <> 0 THEN 'On' ELSE 'Off' END; END IF;
    IF name IN ('general date', 'long date', 'medium date', 'short date', 'long time',
                'medium time', 'short time') THEN
        IF pg_temp.jfromserial(v) IS NULL THEN RETURN pg_temp.jtext(v); END IF;
        RETURN pg_temp.jformat(pg_temp.jfromserial(v), f);
    END IF;
    IF name = 'scientific' THEN RETURN pg_temp.junsupported(f); END IF;
    f := coalesce(pg_temp.jnamed(f), f);
    kind := pg_temp.jformatkind(f);
    IF kind = 'D' THEN
        IF pg_temp.jfromserial(v) IS NULL THEN RETURN pg_temp.jtext(v); END IF;
        RETURN pg_temp.jrenderdate((pg_temp.jsections(f))[1], pg_temp.jfromserial(v));
    END IF;
    IF kind = 'T' THEN RETURN pg_temp.jformat(pg_temp.jtext(v), f); END IF;
    RETURN pg_temp.jformatnumber(f, v);
END $$;

CREATE FUNCTION pg_temp.jformat(v timestamp, f text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    name text := lower(pg_temp.jtrimmed(coalesce(f, '')));
    kind text;
BEGIN
    IF v IS NULL THEN RETURN pg_temp.jformat(CAST(NULL AS double precision), f); END IF;
    IF coalesce(f, '') = '' OR name = 'general date' THEN RETURN pg_temp.jtext(v); END IF;
    IF name IN ('general number', 'currency', 'fixed', 'standard', 'percent', 'scientific',
                'yes/no', 'true/false', 'on/off') THEN
        RETURN pg_temp.jformat(pg_temp.jserial(v), f);
    END IF;
    f := coalesce(pg_temp.jnamed(f), f);
    kind := pg_temp.jformatkind(f);
    IF kind = 'D' THEN RETURN pg_temp.jrenderdate((pg_temp.jsections(f))[1], v); END IF;
    IF kind = 'T' THEN RETURN pg_temp.jformat(pg_temp.jtext(v), f); END IF;
    RETURN pg_temp.jformatnumber(f, pg_temp.jserial(v));
END $$;

CREATE FUNCTION pg_temp.jformat(v text, f text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    name text := lower(pg_temp.jtrimmed(coalesce(f, '')));
    kind text;
    r record;
    d timestamp;
    bare text;
BEGIN
    IF v IS NULL THEN RETURN pg_temp.jformat(CAST(NULL AS double precision), f); END IF;
    IF coalesce(f, '') = '' THEN RETURN v; END IF;
    r := pg_temp.jnumber(v);
    IF name IN ('yes/no', 'true/false', 'on/off') THEN
        IF lower(pg_temp.jtrimmed(v)) = 'true' THEN RETURN pg_temp.jformat(CAST(-1 AS double precision), f); END IF;
        IF lower(pg_temp.jtrimmed(v)) = 'false' THEN RETURN pg_temp.jformat(CAST(0 AS double precision), f); END IF;
        IF r.value IS NULL THEN RETURN v; END IF;
        RETURN pg_temp.jformat(r.value, f);
    END IF;
    IF name IN ('general number', 'currency', 'fixed', 'standard', 'percent', 'scientific') THEN
        IF r.value IS NULL THEN RETURN v; END IF;
        RETURN pg_temp.jformat(r.value, f);
    END IF;
    IF name IN ('general date', 'long date', 'medium date', 'short date', 'long time',
                'medium time', 'short time') THEN
        BEGIN
            d := pg_temp.jdate(v);
        EXCEPTION WHEN invalid_parameter_value THEN
            RETURN v;
        END;
        RETURN pg_temp.jformat(d, f);
    END IF;
    kind := pg_temp.jformatkind(f);
    IF kind = 'T' THEN
        -- Only the case marks are kept on this backend.
        bare := pg_temp.jbare((pg_temp.jsections(f))[1]);
        IF bare ~ '[@&!]' OR translate(bare, '<>', '') <> '' THEN RETURN pg_temp.junsupported(f); END IF;
        RETURN CASE WHEN bare ~ '>' THEN upper(v) WHEN bare ~ '<' THEN lower(v) ELSE v END;
    END IF;
    IF kind = 'D' THEN
        BEGIN
            d := pg_temp.jdate(v);
        EXCEPTION WHEN invalid_parameter_value THEN
            RETURN v;
        END;
        RETURN pg_temp.jformat(d, f);
    END IF;
    IF r.value IS NULL THEN RETURN v; END IF;
    RETURN pg_temp.jformat(r.value, f);
END $$;

-- --- Dates -------------------------------------------------------------------

CREATE FUNCTION pg_temp.jinterval(i text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    s text := lower(pg_temp.jtrimmed(i));
BEGIN
    IF s IS NULL THEN PERFORM pg_temp.jfail('Invalid use of Null'); END IF;
    IF s NOT IN ('yyyy', 'q', 'm', 'y', 'd', 'w', 'ww', 'h', 'n', 's') THEN
        PERFORM pg_temp.jfail('Invalid procedure call or argument');
    END IF;
    RETURN s;
END $$;

CREATE FUNCTION pg_temp.jfirstday(d integer) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF d = 0 THEN RETURN 1; END IF;
    IF d IS NULL OR d < 1 OR d > 7 THEN PERFORM pg_temp.jfail('Invalid procedure call or argument'); END IF;
    RETURN d;
END $$;

-- 1 for the first day of the week.
CREATE FUNCTION pg_temp.jweekdayof(v date, first integer) RETURNS integer LANGUAGE sql IMMUTABLE AS $$
    SELECT ((extract(dow FROM v)::int + 1) - first + 7) % 7 + 1
$$;

CREATE FUNCTION pg_temp.jweekstart(v date, first integer) RETURNS date LANGUAGE sql IMMUTABLE AS $$
    SELECT v + (1 - pg_temp.jweekdayof(v, first))
$$;

CREATE FUNCTION pg_temp.jdateadd(i text, n double precision, v timestamp) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    unit text;
    w double precision := round(n);
    k bigint;
    months bigint;
    r timestamp;
BEGIN
    IF v IS NULL THEN RETURN NULL; END IF;
    unit := pg_temp.jinterval(i);
    IF NOT (abs(w) < 1e15) THEN PERFORM pg_temp.jfail('Invalid procedure call or argument'); END IF;
    k := CAST(w AS bigint);
    PERFORM pg_temp.jinrange(v);
    IF unit IN ('yyyy', 'q', 'm') THEN
        months := CASE unit WHEN 'yyyy' THEN k * 12 WHEN 'q' THEN k * 3 ELSE k END;
        IF abs(months) > 120000 THEN PERFORM pg_temp.jfail('Invalid procedure call or argument'); END IF;
        r := v + make_interval(months => CAST(months AS integer));
    ELSIF unit IN ('y', 'd', 'w', 'ww') THEN
        k := CASE WHEN unit = 'ww' THEN k * 7 ELSE k END;
        IF abs(k) > 3660000 THEN PERFORM pg_temp.jfail('Invalid procedure call or argument'); END IF;
        r := v + make_interval(days => CAST(k AS integer));
    ELSE
        k := k * CASE unit WHEN 'h' THEN 3600 WHEN 'n' THEN 60 ELSE 1 END;
        IF abs(k) > 316224000000 THEN PERFORM pg_temp.jfail('Invalid procedure call or argument'); END IF;
        r := date_trunc('second', v) + make_interval(secs => k);
    END IF;
    RETURN pg_temp.jinrange(r);
END $$;

CREATE FUNCTION pg_temp.jdatediff(i text, a timestamp, b timestamp, firstday integer)
RETURNS bigint LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    unit text;
    first integer;
    da date;
    db date;
BEGIN
    IF a IS NULL OR b IS NULL THEN RETURN NULL; END IF;
    unit := pg_temp.jinterval(i);
    first := pg_temp.jfirstday(firstday);
    da := CAST(a AS date);
    db := CAST(b AS date);
    RETURN CASE unit
        WHEN 'yyyy' THEN extract(year FROM b) - extract(year FROM a)
        WHEN 'q' THEN (extract(year FROM b) * 4 + (extract(month FROM b) - 1)::int / 3)
                    - (extract(year FROM a) * 4 + (extract(month FROM a) - 1)::int / 3)
        WHEN 'm' THEN (extract(year FROM b) * 12 + extract(month FROM b))
                    - (extract(year FROM a) * 12 + extract(month FROM a))
        WHEN 'y' THEN db - da
        WHEN 'd' THEN db - da
        WHEN 'w' THEN (db - da) / 7
        WHEN 'ww' THEN (pg_temp.jweekstart(db, first) - pg_temp.jweekstart(da, first)) / 7
        WHEN 'h' THEN (CAST(db - da AS bigint) * 24 + extract(hour FROM b)) - extract(hour FROM a)
        WHEN 'n' THEN (CAST(db - da AS bigint) * 1440 + extract(hour FROM b) * 60 + extract(minute FROM b))
                    - (extract(hour FROM a) * 60 + extract(minute FROM a))
        ELSE (CAST(db - da AS bigint) * 86400 + floor(extract(epoch FROM CAST(b AS time))))
           - floor(extract(epoch FROM CAST(a AS time)))
    END;
END $$;

CREATE FUNCTION pg_temp.jdatepart(i text, v timestamp, firstday integer, firstweek integer)
RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    unit text;
    first integer;
    d date;
    rule integer;
    start date;
    jan1 date;
    inyear integer;
BEGIN
    IF v IS NULL THEN RETURN NULL; END IF;
    unit := pg_temp.jinterval(i);
    first := pg_temp.jfirstday(firstday);
    IF firstweek IS NULL OR firstweek < 0 OR firstweek > 3 THEN
        PERFORM pg_temp.jfail('Invalid procedure call or argument');
    END IF;
    d := CAST(v AS date);
    IF unit = 'yyyy' THEN RETURN extract(year FROM v); END IF;
    IF unit = 'q' THEN RETURN (extract(month FROM v)::int - 1) / 3 + 1; END IF;
    IF unit = 'm' THEN RETURN extract(month FROM v); END IF;
    IF unit = 'y' THEN RETURN extract(doy FROM v); END IF;
    IF unit = 'd' THEN RETURN extract(day FROM v); END IF;
    IF unit = 'w' THEN RETURN pg_temp.jweekdayof(d, first); END IF;
    IF unit = 'h' THEN RETURN extract(hour FROM v); END IF;
    IF unit = 'n' THEN RETURN extract(minute FROM v); END IF;
    IF unit = 's' THEN RETURN floor(extract(second FROM v)); END IF;
    rule := CASE WHEN firstweek = 0 THEN 1 ELSE firstweek END;
    FOR y IN 0 .. 1 LOOP
        jan1 := make_date(extract(year FROM v)::int - y, 1, 1);
        start := pg_temp.jweekstart(jan1, first);
        inyear := 8 - pg_temp.jweekdayof(jan1, first);
        IF (rule = 2 AND inyear < 4) OR (rule = 3 AND inyear < 7) THEN start := start + 7; END IF;
        IF pg_temp.jweekstart(d, first) >= start OR y = 1 THEN
            RETURN (pg_temp.jweekstart(d, first) - start) / 7 + 1;
        END IF;
    END LOOP;
    RETURN NULL;
END $$;

CREATE FUNCTION pg_temp.jdateserial(y double precision, m double precision, d double precision)
RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    yy integer := pg_temp.jclng(y);
    mm integer := pg_temp.jclng(m);
    dd integer := pg_temp.jclng(d);
    months bigint;
    year bigint;
    month integer;
BEGIN
    IF yy BETWEEN 0 AND 29 THEN yy := yy + 2000;
    ELSIF yy BETWEEN 30 AND 99 THEN yy := yy + 1900;
    END IF;
    months := CAST(yy AS bigint) * 12 + (mm - 1);
    year := floor(months / 12.0);
    month := months - year * 12 + 1;
    IF year < 100 OR year > 9999 THEN PERFORM pg_temp.jfail('Invalid procedure call or argument'); END IF;
    RETURN pg_temp.jinrange(CAST(make_date(CAST(year AS integer), month, 1) + (dd - 1) AS timestamp));
END $$;

CREATE FUNCTION pg_temp.jweekday(v timestamp, firstday integer) RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF v IS NULL THEN RETURN NULL; END IF;
    RETURN pg_temp.jweekdayof(CAST(v AS date), pg_temp.jfirstday(firstday));
END $$;

-- --- First and Last ------------------------------------------------------------

-- Strict steps: Null values are passed over, the first one taken starts the state.
CREATE FUNCTION pg_temp.jfirststep(state anyelement, v anyelement) RETURNS anyelement
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT state $$;
CREATE FUNCTION pg_temp.jlaststep(state anyelement, v anyelement) RETURNS anyelement
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT v $$;
CREATE AGGREGATE pg_temp.jfirst(anyelement) (SFUNC = pg_temp.jfirststep, STYPE = anyelement);
CREATE AGGREGATE pg_temp.jlast(anyelement) (SFUNC = pg_temp.jlaststep, STYPE = anyelement);
