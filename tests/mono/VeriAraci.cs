// Writes and reads save files with BinaryFormatter, for the interop tests.
//
//   VeriAraci write IN.txt OUT.bin [IN.txt OUT.bin ...]   record text -> save file
//   VeriAraci read IN.bin OUT.txt [IN.bin OUT.txt ...]    save file -> record text
//
// Record text: one field per line, "name value...". Integers in decimal; fotoPerde as the eight hex
// digits of its bits; a string is "=" followed by the hex digits of its UTF-8 bytes, or "-" for
// null; a list is its capacity followed by its elements, or "null". When writing, two more lines
// may come first: "intern" makes equal strings one object (so they are written once and then
// referenced), and "exact" builds each list from an array (capacity equal to the count, no
// changes counted). A file that cannot be read gives "error MESSAGE" as its text.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;
using Assets.Scripts;

static class VeriAraci
{
    static int Main(string[] args)
    {
        if (args.Length < 3 || args.Length % 2 != 1 || (args[0] != "write" && args[0] != "read"))
        {
            Console.Error.WriteLine("usage: VeriAraci write|read IN OUT [IN OUT ...]");
            return 2;
        }
        for (int i = 1; i < args.Length; i += 2)
        {
            if (args[0] == "write") Write(args[i], args[i + 1]);
            else Read(args[i], args[i + 1]);
        }
        return 0;
    }

    static void Write(string textPath, string savePath)
    {
        var lines = File.ReadAllLines(textPath, new UTF8Encoding(false));
        bool intern = false, exact = false;
        var v = new Veri();
        foreach (var line in lines)
        {
            var t = line.Split(new[] { ' ' }, StringSplitOptions.RemoveEmptyEntries);
            if (t.Length == 0) continue;
            switch (t[0])
            {
                case "intern": intern = true; break;
                case "exact": exact = true; break;
                case "kart": v.kart = Int(t[1]); break;
                case "jeton": v.jeton = Int(t[1]); break;
                case "satis": v.satis = Int(t[1]); break;
                case "dakika": v.dakika = Int(t[1]); break;
                case "dilNo": v.dilNo = Int(t[1]); break;
                case "acikHarfSay": v.acikHarfSay = Int(t[1]); break;
                case "aktifKart": v.aktifKart = Int(t[1]); break;
                case "fotoPerde":
                    v.fotoPerde = BitConverter.ToSingle(BitConverter.GetBytes(UInt32.Parse(t[1], NumberStyles.HexNumber)), 0);
                    break;
                case "oyuncuID": v.oyuncuID = Str(t[1], intern); break;
                case "soru": v.soru = IntList(t, exact); break;
                case "aktifSoru": v.aktifSoru = IntList(t, exact); break;
                case "sandik": v.sandik = IntList(t, exact); break;
                case "extKelime": v.extKelime = StrList(t, exact, intern); break;
                case "ekHarfler": v.ekHarfler = StrList(t, exact, intern); break;
                default: throw new Exception("unknown line: " + line);
            }
        }
        using (var f = File.Create(savePath)) new BinaryFormatter().Serialize(f, v);
    }

    static void Read(string savePath, string textPath)
    {
        string text;
        try
        {
            Veri v;
            using (var f = File.OpenRead(savePath)) v = (Veri)new BinaryFormatter().Deserialize(f);
            var sb = new StringBuilder();
            sb.Append("kart ").Append(v.kart).Append('\n');
            sb.Append("jeton ").Append(v.jeton).Append('\n');
            sb.Append("satis ").Append(v.satis).Append('\n');
            sb.Append("dakika ").Append(v.dakika).Append('\n');
            sb.Append("dilNo ").Append(v.dilNo).Append('\n');
            sb.Append("acikHarfSay ").Append(v.acikHarfSay).Append('\n');
            sb.Append("aktifKart ").Append(v.aktifKart).Append('\n');
            sb.Append("fotoPerde ").Append(BitConverter.ToUInt32(BitConverter.GetBytes(v.fotoPerde), 0).ToString("x8")).Append('\n');
            sb.Append("oyuncuID ").Append(StrText(v.oyuncuID)).Append('\n');
            sb.Append("soru").Append(ListText(v.soru)).Append('\n');
            sb.Append("aktifSoru").Append(ListText(v.aktifSoru)).Append('\n');
            sb.Append("sandik").Append(ListText(v.sandik)).Append('\n');
            sb.Append("extKelime").Append(ListText(v.extKelime)).Append('\n');
            sb.Append("ekHarfler").Append(ListText(v.ekHarfler)).Append('\n');
            text = sb.ToString();
        }
        catch (Exception e)
        {
            text = "error " + e.GetType().Name + ": " + e.Message.Replace('\n', ' ') + "\n";
        }
        File.WriteAllText(textPath, text, new UTF8Encoding(false));
    }

    static int Int(string s) { return Int32.Parse(s, CultureInfo.InvariantCulture); }

    static string Str(string token, bool intern)
    {
        if (token == "-") return null;
        var hex = token.Substring(1);
        var bytes = new byte[hex.Length / 2];
        for (int i = 0; i < bytes.Length; i++) bytes[i] = Convert.ToByte(hex.Substring(2 * i, 2), 16);
        var s = Encoding.UTF8.GetString(bytes);
        return intern ? String.Intern(s) : s;
    }

    static string StrText(string s)
    {
        if (s == null) return "-";
        var sb = new StringBuilder("=");
        foreach (var b in Encoding.UTF8.GetBytes(s)) sb.Append(b.ToString("x2"));
        return sb.ToString();
    }

    static List<int> IntList(string[] t, bool exact)
    {
        if (t[1] == "null") return null;
        var items = new int[t.Length - 2];
        for (int i = 0; i < items.Length; i++) items[i] = Int(t[i + 2]);
        if (exact) return new List<int>(items);
        var list = new List<int>(Int(t[1]));
        foreach (var x in items) list.Add(x);
        return list;
    }

    static List<string> StrList(string[] t, bool exact, bool intern)
    {
        if (t[1] == "null") return null;
        var items = new string[t.Length - 2];
        for (int i = 0; i < items.Length; i++) items[i] = Str(t[i + 2], intern);
        if (exact) return new List<string>(items);
        var list = new List<string>(Int(t[1]));
        foreach (var x in items) list.Add(x);
        return list;
    }

    static string ListText<T>(List<T> list)
    {
        if (list == null) return " null";
        var sb = new StringBuilder();
        sb.Append(' ').Append(list.Capacity);
        foreach (var x in list)
        {
            sb.Append(' ');
            if (x is string || x == null) sb.Append(StrText(x as string));
            else sb.Append(Convert.ToString(x, CultureInfo.InvariantCulture));
        }
        return sb.ToString();
    }
}
