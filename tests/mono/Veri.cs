// The player record as a .NET class, compiled into a library named Assembly-CSharp so that the
// type and library names BinaryFormatter writes are those of our save files.
using System;
using System.Collections.Generic;

namespace Assets.Scripts
{
    [Serializable]
    public class Veri
    {
        public int kart = -1;
        public int jeton = -1001;
        public int satis;
        public int dakika;
        public int dilNo;
        public int acikHarfSay;
        public int aktifKart = -1;
        public float fotoPerde;
        public string oyuncuID = "";
        public List<int> soru;
        public List<int> aktifSoru;
        public List<int> sandik;
        public List<string> extKelime;
        public List<string> ekHarfler;
    }
}
